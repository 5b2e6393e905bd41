// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/help_text.h"

#include <array>

namespace velunis {

namespace {

constexpr int kText = 7;                        // normal text
constexpr int kHighlight = kStudyOptionColour;  // highlighted lines
constexpr int kHeading = 2;                     // headings inside a page, as the titles
constexpr int kOption = 5;                      // option letters and cross references
constexpr int kBracket = 14;                    // brackets of the axis diagram
constexpr int kLabel = 4;                       // unit labels of the axis diagram

// Lines that leave the direction out run across. A line going down takes one row per character,
// not per byte: the Y axis has 13 strokes of three UTF-8 bytes each and fills rows 8 to 20 from
// its start at row 8. The X axis starts at column 4 on row 16, and its fourth cross, 35 characters
// further on, falls on column 39, where the Y axis also has a cross.
constexpr auto kDown = HelpDirection::Down;

// How to write functions.
constexpr HelpLine kFormulaPage[] = {
    {5, 7, kText, "Cal escriure les funcions on posa F(x), G(x),... (50 caràcters màxim)."},
    {6, 7, kText, "La variable independent l'entrarem com a X."},
    {7, 7, kText, "Es pot i cal utilitzar parèntesis, ()."},
    {9, 20, kHighlight, "OPERACIONS                FUNCIONS"},
    {11, 20, kText, "+ Suma"},
    {12, 20, kText, "- Diferència"},
    {13, 20, kText, "* Producte               (veure pàgina següent)."},
    {14, 20, kText, "/ Quocient"},
    {15, 20, kText, "^ Potència"},
    {17, 7, kText, "Les regles són les conegudes, però davant d'un parèntesi cal posar"},
    {18, 5, kText, "l'operació."},
    {20, 37, kHeading, "Exemples"},
    {22, 6, kText, "2x² s'escriuria 2*X^2    i 5( x - 2 sin x ) s'escriuria 5*(x-2*sin(x))"},
};

// The named functions and constants of the formula language.
constexpr HelpLine kFunctionPage[] = {
    {5, 10, kText, "SIN() : Sinus.      Radiants.  SIG() : Sinus.  graus sexagesimals."},
    {6, 10, kText, "COS() : Cosinus.       ''   .  COG() : Cosinus.         ''       ."},
    {7, 10, kText, "TAN() : Tangent.       ''   .  TAG() : Tangent.         ''       ."},
    {9, 10, kText, "ASI() : ArcSinus.      ''   .  ASG() : ArcSinus.        ''       ."},
    {10, 10, kText, "ACO() : ArcCosinus.    ''   .  ACG() : ArcCosinus.      ''       ."},
    {11, 10, kText, "ATA() : ArcTangent.    ''   .  ATG() : ArcTangent.      ''       ."},
    {13, 10, kText, "LN()  : Logaritme neperià   .  LOG() : Logaritme en base 10      ."},
    {15, 10, kText, "EXP() : Exponencial         .       e^x."},
    {16, 10, kText, "ALO() : ArcLogaritme en base 10.   10^x."},
    {18, 10, kText, "ABS() : Valor Absolut."},
    {20, 10, kText, "PI o P: 3.141593               NE    :  2.718282."},
    {22, 5, kHighlight, "NOTA: Per a calcular el logaritme en qualsevol base: Log(x)=LN(X)/LN(B)."},
    {23, 61, kHighlight, "B"},  // the base as a subscript under "Log("
};

// A diagram of the six axis parameters around a drawn pair of axes.
constexpr HelpLine kAxisPage[] = {
    // The axes; the X axis crosses the Y axis at column 39.
    {8, 39, kText, "┼│┼│┼│┼│┼│┼│┼", kDown},
    {16, 4, kText, "─────┼─────────┼─────────┼─────────┼──────────┼─────────┼───"},
    // The fixed spans of both axes.
    {6, 4, kHighlight, "┌───────────────────────────────────────────────────────────┐"},
    {5, 30, kHighlight, "15 Unitats eix X (fix)"},
    {8, 68, kHighlight, "┐│││││││││││┘", kDown},
    {12, 72, kHighlight, "8"},
    {13, 70, kHighlight, "Unitats"},
    {14, 70, kHighlight, "eix Y"},
    {15, 70, kHighlight, "(fix)"},
    // The range limits the user types.
    {8, 3, kBracket, "┌│││││││├│││└", kDown},
    {8, 5, kBracket, "Valor eix Y superior"},
    {20, 5, kBracket, "Valor eix Y inferior"},
    {22, 4, kBracket, "└──────────────────────────────────"},
    {22, 39, kBracket, "┴────────────────────────┘"},
    {23, 3, kBracket, "Valor eix X esquerra"},
    {23, 58, kBracket, "Valor eix X dret"},
    // The units.
    {14, 26, kLabel, "Unitat eix Y"},
    {17, 46, kLabel, "Unitat eix X"},
};

// The keys of the main form.
constexpr HelpLine kMainFormPage[] = {
    {5, 7, kText, "Per moure's es fa mitjançant les tecles de cursor: ↑ ↓ → ←, DEL, BACKSP."},
    {6, 3, kText, "Cada vegada es fa l'anàlisi de l'expressió. Si no és correcta surt missatge."},
    {7, 3, kText, "Cal prémer una tecla i corregir l'error."},
    {9, 7, kText, "RETURN ó Ctrl D : Fa que es dibuixin les funcions que hem introduït."},
    {11, 7, kText, "ESC ó Ctrl C : Per continuar el dibuix  interromput  o estudiar  la grà-"},
    {12, 3, kText, "fica si ja és  acabada,  les opcions  s'indiquen a l'última línia. Per acti-"},
    {13, 3, kText, "var-les cal  prémer  el  caràcter  que apareix  en majúscula.  Es perden els"},
    {14, 3, kText, "últims canvis fets."},
    {16, 7, kText, "F1 ó Ctrl A : Per venir a aquestes pantalles d'ajuda."},
    {18, 7, kText, "F5 ó Ctrl L : Per utilitzar una calculadora."},
    {20, 7, kText, "F9 ó Ctrl P : Per abandonar el programa."},
    {22, 7, kHighlight, "Quan es dibuixa una funció, es pot parar el procés prement ESC."},
};

// How to use the calculator, with a picture of it.
constexpr HelpLine kCalculatorPage[] = {
    {5, 8, kText, "Cal escriure  l'expressió a calcular utilitzant els mateixos símbols i"},
    {6, 5, kText, "les mateixes regles que per introduir les funcions. (50 caràcters màxim)."},
    {8, 25, kOption, "(Veure la plana d'ajuda nº 1)"},
    {10, 8, kText, "No utilitzar la 'X'."},
    {12, 37, kHeading, "Exemple"},
};

// Rows and columns are screen positions like those of the page lines, not offsets into the box:
// the last line is on row 20, while the box is only 9 high from row 14. Colour 0 is written on the
// picture's paper, so it has to stay different from that paper.
constexpr HelpLine kCalculatorPictureLines[] = {
    {16, 35, 0, "CALCULADORA"},
    {18, 8, 0, "? SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3)"},
    {20, 20, 0, "<RETURN> Confirma          <ESC> Abandona"},
};

// The order is left, top, width, height, paper, so the column comes before the row, the reverse of
// HelpLine. The top of 14 keeps the box below the page's last line on row 12. It is a named
// constant because HelpPage stores its address.
constexpr HelpPicture kCalculatorPicture{4, 14, 73, 9, 3, kCalculatorPictureLines};

// The options every study menu offers.
constexpr HelpLine kStudyMenuShared[] = {
    {5, 5, kText, "Les opcions són:"},
    {7, 8, kOption, "M  "},
    {7, 11, kText, "Tornar al menú principal."},
    {9, 8, kOption, "I  "},
    {9, 11, kText, "Dibuixar per impressora les gràfiques. Cal que estigui connectada."},
    {10, 5, kText, "En arrancar  l'ordinador, cal haver carregat  el programa  GRAPHICS, que"},
    {11, 5, kText, "permet fer una còpia de les pantalles gràfiques. Només funciona en CGA."},
    {12, 8, kOption, "S  "},
    {12, 11, kText, "Escoltar la gràfica: un to que puja amb la y, 3 s. ESC l'atura."},
};

// One function drawn: the studies of the options submenu, whose lines follow
// from the options box.
constexpr HelpLine kOneFunctionStudies[] = {
    {13, 8, kOption, "O  "},
    {13, 11, kText, "Anar a  tot un seguit  d'opcions  per estudiar  diferents caracte-"},
    {14, 5, kText, "rístiques de la funció:"},
};

// Two functions drawn: intersections and the area between them.
constexpr HelpLine kTwoFunctionStudies[] = {
    {13, 8, kOption, "T  "},
    {13, 11, kText, "Busca els punts de tall entre les dues funcions.  Al final es dóna"},
    {14, 5, kText, "l'error amb què s'han trobat."},
    {16, 8, kOption, "R  "},
    {16, 11, kText, "Càlcul  de l'àrea  entre  dos punts a, b  (rectes: x=a, x=b) i les"},
    {17, 5, kText, "dues corbes."},
};

// Where the program comes from and where to send suggestions.
constexpr HelpLine kContactPage[] = {
    {2, 3, kBracket, "Adreça de l'autor:"},
    {5, 15, kText, "Velunis és programari lliure"},
    {7, 15, kText, "Suggeriments: a través del dipòsit públic del projecte"},
    {9, 15, kText, "Es pot usar, copiar i millorar sense cap cost."},
};

constexpr std::array<HelpPage, kHelpPageCount> kHelpPages{{
    {"VELUNIS: és un programa que representa funcions.", {}, kFormulaPage},
    {"FUNCIONS: possibles i la seva sintaxi.", {}, kFunctionPage},
    {"PARAMETRES: són les característiques dels eixos.", {}, kAxisPage},
    {"FUNCIONAMENT I COMANDES DEL MENU PRINCIPAL:", {}, kMainFormPage},
    {"CALCULADORA:", {}, kCalculatorPage, &kCalculatorPicture},
    {"ESTUDI D'UNA FUNCIO:", kStudyMenuShared, kOneFunctionStudies, nullptr, true},
    {"ESTUDI DE DUES FUNCIONS:", kStudyMenuShared, kTwoFunctionStudies},
    {"ESTUDI DE MES DE DUES FUNCIONS (5 COM A MAXIM):", kStudyMenuShared, {}},
    {"L'equip de Velunis", {}, kContactPage},
}};

}  // namespace

// Page 1 is index 0. A page outside 1 to 9 throws std::out_of_range from at(): 10 gives index 9,
// and 0 gives -1, which the cast turns into a huge index.
const HelpPage& HelpPageText(int page) { return kHelpPages.at(static_cast<size_t>(page - 1)); }

}  // namespace velunis
