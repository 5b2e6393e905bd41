#include "study/one_function_studies.h"

namespace velunis {

// Placeholder until the study is written: back to the menu line.
void CriticalPointScan(Velunis& v) { v.state.AbortFlag = 1; }

}  // namespace velunis
