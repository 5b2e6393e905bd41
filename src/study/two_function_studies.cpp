#include "study/two_function_studies.h"

namespace velunis {

// Both studies come with their own work; until then the menu line returns.
void AreaBetweenFunctions(Velunis& v) { v.state.AbortFlag = 1; }
void IntersectionStudy(Velunis& v) { v.state.AbortFlag = 1; }

}  // namespace velunis
