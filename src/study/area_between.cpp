#include "study/two_function_studies.h"

namespace velunis {

// The area study comes with the shared limit rules of the integral study;
// until then the menu line returns.
void AreaBetweenFunctions(Velunis& v) { v.state.AbortFlag = 1; }

}  // namespace velunis
