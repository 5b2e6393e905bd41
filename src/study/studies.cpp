#include "study/studies.h"

#include <array>

namespace velunis {

namespace {

using Study = void (*)(Velunis&);

struct OptionStudy {
    char option;
    Study study;
};

// The studies of the options box by option; an option whose study is not
// there yet returns to the menu line.
constexpr std::array<OptionStudy, 0> kStudies{};

}  // namespace

void RunStudy(Velunis& v, char option) {
    for (const OptionStudy& entry : kStudies) {
        if (entry.option == option) {
            entry.study(v);
            return;
        }
    }
    v.state.AbortFlag = 1;
}

}  // namespace velunis
