#include "output/print_menu.h"

namespace velunis {

// Printing comes with its own work; until then nothing is printed and the
// menu line comes back.
void PrintMenu(Velunis&) {}
void PrintResults(Velunis&) {}

}  // namespace velunis
