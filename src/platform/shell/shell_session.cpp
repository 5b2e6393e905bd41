// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/shell_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace velunis {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 20;               // longest wait for output before the keyboard is looked at again
// Silence after which a scripted run blocks for its next key: one poll when
// the interpreter or a program it started waits to read the terminal, else
// longer (the interpreter may be leaving, or run a command that reads nothing).
constexpr int64_t kQuietMs = kPollMs;
constexpr int64_t kLongQuietMs = 200;
constexpr size_t kReadLimit = 64 * 1024;  // output taken per turn, so keys still get through a flood
constexpr int kWriteWaitMs = 100;         // how long a full terminal may hold up a key
constexpr int kHangupGraceMs = 300;       // time a hung-up interpreter has to leave before it is killed
constexpr int kLastOutputMs = 300;        // wait for the output of an interpreter that has ended

constexpr std::array<std::string_view, 3> kTerminalVariables{"TERM=", "COLUMNS=", "LINES="};
constexpr std::array kDefaultSignals{SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU};

// ---- The interpreter on its pseudo-terminal ----

enum class Output { None, Some, Closed };

std::string InterpreterPath() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

// The program's environment with the terminal described as the emulation is.
std::vector<std::string> InterpreterEnvironment(int rows) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(kTerminalVariables.begin(), kTerminalVariables.end(),
                                          [&](std::string_view name) { return text.starts_with(name); });
        if (!replaced) env.emplace_back(text);
    }
    env.emplace_back("TERM=xterm");
    env.emplace_back("COLUMNS=" + std::to_string(kTextCols));
    env.emplace_back("LINES=" + std::to_string(rows));
    return env;
}

// ---- The interpreter's start-up: the banner's EXIT leaves it ----
//
// The banner tells the user to type EXIT, in capitals (as Caps Lock also
// types it), but a Unix interpreter only knows "exit". A start-up file
// defines EXIT as a function that runs exit. POSIX shells (sh, dash, ksh,
// bash started as sh) read the file named by ENV when interactive: ours
// reads the user's own ENV first and puts ENV back. bash reads its
// --rcfile instead of ~/.bashrc: ours reads the files bash would have read.
// Other interpreters start as they always do; there only exit works.

constexpr std::string_view kExitFunction = "EXIT() { exit \"$@\"; }\n";
constexpr std::string_view kPosixStartup =
    "if [ -n \"${VELUNIS_USER_ENV+set}\" ]; then\n"
    "  ENV=$VELUNIS_USER_ENV; unset VELUNIS_USER_ENV\n"
    "  [ -n \"$ENV\" ] && eval \". \\\"$ENV\\\"\"\n"
    "else\n"
    "  unset ENV\n"
    "fi\n";
constexpr std::string_view kBashStartup =
    "[ -f /etc/bash.bashrc ] && . /etc/bash.bashrc\n"
    "[ -f ~/.bashrc ] && . ~/.bashrc\n";

bool IsBash(const std::string& program) {
    const size_t slash = program.rfind('/');
    return program.substr(slash == std::string::npos ? 0 : slash + 1) == "bash";
}

// A start-up file for one session, removed when the session ends.
class StartupFile {
public:
    explicit StartupFile(std::string_view text) {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/velunis-shell-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0) {
            path_.clear();
            return;
        }
        const std::string all = std::string(text) + std::string(kExitFunction);
        const bool ok = write(fd, all.data(), all.size()) == static_cast<ssize_t>(all.size());
        close(fd);
        if (!ok) {
            unlink(path_.c_str());
            path_.clear();
        }
    }
    ~StartupFile() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    StartupFile(const StartupFile&) = delete;
    StartupFile& operator=(const StartupFile&) = delete;
    // Empty when the file could not be made: the interpreter then starts without it.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecInterpreter(char* const argv[], char* const envp[], int status_fd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int sig : kDefaultSignals) signal(sig, SIG_DFL);
    // The program's own files (printer, window) are not the interpreter's.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execvpe(argv[0], argv, envp);
    const char failed = 1;
    if (write(status_fd, &failed, 1) < 0) {
    }
    _exit(127);
}

class Interpreter {
public:
    // The interpreter on a new terminal of `rows` x 80, or null when no
    // terminal could be opened or the interpreter could not be started.
    static std::unique_ptr<Interpreter> Start(int rows);

    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    // Hangs the terminal up and reaps the interpreter, killing it if it
    // does not leave.
    ~Interpreter();

    int Master() const { return master_; }
    // Appends what the interpreter has written, up to kReadLimit.
    Output Read(std::string& out);
    void Write(std::string_view bytes);
    // Whether the interpreter has ended (it is reaped then).
    bool Exited();
    // Whether the interpreter or one of its descendants sleeps waiting for
    // input, as the system shows it; true when the system does not tell.
    bool WaitsForInput() const;

private:
    Interpreter(pid_t pid, int master) : pid_(pid), master_(master) {}

    pid_t pid_;
    int master_;
    bool reaped_ = false;
    std::unique_ptr<StartupFile> startup_;
};

namespace {

std::string ReadSmallFile(const std::string& path, bool& ok) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "r");
    ok = file != nullptr;
    if (file == nullptr) return text;
    char buffer[512];
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    text.assign(buffer, got);
    return text;
}

}  // namespace

bool Interpreter::WaitsForInput() const {
    // The kernel functions a process sleeps in while it reads a terminal or
    // waits on one with select or poll.
    static constexpr std::array<std::string_view, 4> kReading = {"wait_woken", "n_tty_read", "do_select",
                                                                 "do_sys_poll"};
    std::vector<pid_t> pending{pid_};
    for (size_t visited = 0; !pending.empty() && visited < 64; ++visited) {
        const pid_t pid = pending.back();
        pending.pop_back();
        const std::string dir = "/proc/" + std::to_string(pid);
        bool ok = false;
        const std::string wchan = ReadSmallFile(dir + "/wchan", ok);
        if (!ok && pid == pid_) return true;
        if (std::find(kReading.begin(), kReading.end(), wchan) != kReading.end()) return true;
        const std::string children = ReadSmallFile(dir + "/task/" + std::to_string(pid) + "/children", ok);
        if (!ok && pid == pid_) return true;
        const char* at = children.c_str();
        char* end = nullptr;
        for (long child = std::strtol(at, &end, 10); end != at; child = std::strtol(at, &end, 10)) {
            pending.push_back(static_cast<pid_t>(child));
            at = end;
        }
    }
    return false;
}

std::unique_ptr<Interpreter> Interpreter::Start(int rows) {
    std::string program = InterpreterPath();
    std::vector<std::string> env = InterpreterEnvironment(rows);
    std::vector<std::string> args{program};
    const bool bash = IsBash(program);
    auto startup = std::make_unique<StartupFile>(bash ? kBashStartup : kPosixStartup);
    if (!startup->Path().empty()) {
        if (bash) {
            args.insert(args.end(), {"--rcfile", startup->Path()});
        } else {
            for (std::string& entry : env) {
                if (entry.starts_with("ENV=")) entry = "VELUNIS_USER_" + entry;
            }
            env.push_back("ENV=" + startup->Path());
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Closes by itself when exec succeeds; a byte on it means exec failed.
    std::array<int, 2> status{};
    if (pipe2(status.data(), O_CLOEXEC) != 0) return nullptr;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(kTextCols);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        close(status[0]);
        ExecInterpreter(argv.data(), envp.data(), status[1]);
    }
    close(status[1]);
    if (pid < 0) {
        close(status[0]);
        return nullptr;
    }
    std::unique_ptr<Interpreter> child(new Interpreter(pid, master));
    child->startup_ = std::move(startup);
    char failed = 0;
    ssize_t got = 0;
    do {
        got = read(status[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    if (got != 0) return nullptr;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return child;
}

Interpreter::~Interpreter() {
    close(master_);
    if (reaped_) return;
    kill(pid_, SIGHUP);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHangupGraceMs);
    while (!Exited() && Clock::now() < deadline) usleep(2000);
    if (reaped_) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

Output Interpreter::Read(std::string& out) {
    std::array<char, 4096> buffer{};
    Output result = Output::None;
    while (out.size() < kReadLimit) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n > 0) {
            out.append(buffer.data(), static_cast<size_t>(n));
            result = Output::Some;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return result;
        } else {
            // End of file or EIO: nobody holds the terminal open any more.
            return Output::Closed;
        }
    }
    return result;
}

void Interpreter::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd writable{master_, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && poll(&writable, 1, kWriteWaitMs) > 0) continue;
        return;  // a terminal that takes nothing more loses the rest of the key
    }
}

bool Interpreter::Exited() {
    if (!reaped_) {
        const pid_t got = waitpid(pid_, nullptr, WNOHANG);
        reaped_ = got == pid_ || (got < 0 && errno == ECHILD);
    }
    return reaped_;
}

// ---- Terminal cells to PC text cells ----

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to the PC's (black, blue, green, cyan, red, magenta, brown, grey).
constexpr std::array<uint8_t, 8> kPcOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

int Nearest(uint8_t red, uint8_t green, uint8_t blue, int colours) {
    int best = 0;
    int64_t best_distance = INT64_MAX;
    for (int i = 0; i < colours; ++i) {
        const uint32_t rgb = PcColour(i);
        const int64_t dr = int64_t{red} - ((rgb >> 16) & 0xFF);
        const int64_t dg = int64_t{green} - ((rgb >> 8) & 0xFF);
        const int64_t db = int64_t{blue} - (rgb & 0xFF);
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// One of the first `colours` PC colours for a terminal colour; the
// terminal's default colour is `fallback`.
int PcColourOf(VTermColor colour, const VTermScreen* screen, int fallback, int colours) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        const int idx = colour.indexed.idx;
        return (kPcOfAnsi[static_cast<size_t>(idx & 7)] + (idx >= 8 ? 8 : 0)) % colours;
    }
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return Nearest(colour.rgb.red, colour.rgb.green, colour.rgb.blue, colours);
}

uint8_t PcChar(uint32_t code_point) {
    // 0 is an empty cell, -1 the right half of a wide character.
    if (code_point == 0 || code_point > 0x10FFFF) return ' ';
    const int byte = Cp437OfUnicode(code_point);
    return byte < 0 ? '?' : static_cast<uint8_t>(byte);
}

// ---- PC keys to terminal keys ----

struct KeyOfScan {
    Scan scan;
    VTermKey key;
    VTermModifier modifier;
};

constexpr std::array<KeyOfScan, 12> kExtendedKeys{{
    {Scan::Up, VTERM_KEY_UP, VTERM_MOD_NONE},         {Scan::Down, VTERM_KEY_DOWN, VTERM_MOD_NONE},
    {Scan::Left, VTERM_KEY_LEFT, VTERM_MOD_NONE},     {Scan::Right, VTERM_KEY_RIGHT, VTERM_MOD_NONE},
    {Scan::Home, VTERM_KEY_HOME, VTERM_MOD_NONE},     {Scan::End, VTERM_KEY_END, VTERM_MOD_NONE},
    {Scan::PgUp, VTERM_KEY_PAGEUP, VTERM_MOD_NONE},   {Scan::PgDn, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {Scan::Ins, VTERM_KEY_INS, VTERM_MOD_NONE},       {Scan::Del, VTERM_KEY_DEL, VTERM_MOD_NONE},
    {Scan::CtrlLeft, VTERM_KEY_LEFT, VTERM_MOD_CTRL}, {Scan::CtrlRight, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
}};

struct KeyOfControl {
    Control control;
    VTermKey key;
};

constexpr std::array<KeyOfControl, 4> kPlainKeys{{
    {Control::Enter, VTERM_KEY_ENTER},
    {Control::Backspace, VTERM_KEY_BACKSPACE},
    {Control::Tab, VTERM_KEY_TAB},
    {Control::Esc, VTERM_KEY_ESCAPE},
}};

// ---- The emulated terminal ----

struct TerminalEvents {
    bool changed = true;
    VTermPos cursor{0, 0};
    bool cursor_visible = true;
    int bells = 0;
};

TerminalEvents& EventsOf(void* user) { return *static_cast<TerminalEvents*>(user); }

int OnDamage(VTermRect, void* user) {
    EventsOf(user).changed = true;
    return 1;
}

int OnMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    TerminalEvents& events = EventsOf(user);
    events.cursor = pos;
    events.cursor_visible = visible != 0;
    events.changed = true;
    return 1;
}

int OnSetProperty(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        EventsOf(user).cursor_visible = value->boolean != 0;
        EventsOf(user).changed = true;
    }
    return 1;
}

int OnBell(void* user) {
    ++EventsOf(user).bells;
    return 1;
}

constexpr VTermScreenCallbacks kScreenCallbacks{
    .damage = OnDamage,
    .moverect = nullptr,
    .movecursor = OnMoveCursor,
    .settermprop = OnSetProperty,
    .bell = OnBell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

void ReplyToInterpreter(const char* bytes, size_t len, void* user) {
    static_cast<Interpreter*>(user)->Write(std::string_view(bytes, len));
}

// The terminal the interpreter writes to, shown on page 0 from row `top`
// down; its default colours are the page's colours when it started.
class Terminal {
public:
    Terminal(int top, uint8_t ink, uint8_t paper)
        : top_(top), rows_(kTextRowsFixed - top), ink_(ink), paper_(paper), vt_(vterm_new(rows_, kTextCols)) {
        if (vt_ == nullptr) return;
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_set_callbacks(screen_, &kScreenCallbacks, &events_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() {
        if (vt_ != nullptr) vterm_free(vt_);
    }

    bool Ready() const { return vt_ != nullptr; }
    int Rows() const { return rows_; }
    // Keys and the terminal's answers go to `interpreter`.
    void ConnectTo(Interpreter& interpreter) { vterm_output_set_callback(vt_, ReplyToInterpreter, &interpreter); }
    void Feed(std::string_view bytes) {
        if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
    }
    void Type(const Key& key);
    // Copies the terminal to the page when something changed.
    void Show(TextPage& page);
    int TakeBells() { return std::exchange(events_.bells, 0); }

private:
    TextCell PcCell(const VTermScreenCell& cell) const;

    int top_;
    int rows_;
    uint8_t ink_;
    uint8_t paper_;
    VTerm* vt_;
    VTermScreen* screen_ = nullptr;
    TerminalEvents events_;
};

void Terminal::Type(const Key& key) {
    if (IsExtended(key)) {
        const uint8_t scan = ScanCode(key);
        if (scan >= Code(Scan::F1) && scan <= Code(Scan::F10)) {
            vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan - Code(Scan::F1) + 1)),
                               VTERM_MOD_NONE);
            return;
        }
        const auto* found = std::find_if(kExtendedKeys.begin(), kExtendedKeys.end(),
                                         [&](const KeyOfScan& k) { return Is(key, k.scan); });
        if (found != kExtendedKeys.end()) vterm_keyboard_key(vt_, found->key, found->modifier);
        return;
    }
    if (PlainCode(key) < 0) return;
    const auto byte = static_cast<uint8_t>(PlainCode(key));
    const auto* found =
        std::find_if(kPlainKeys.begin(), kPlainKeys.end(), [&](const KeyOfControl& k) { return Is(key, k.control); });
    if (found != kPlainKeys.end()) {
        vterm_keyboard_key(vt_, found->key, VTERM_MOD_NONE);
    } else if (byte < 32 || byte == 127) {
        // Control characters (Ctrl+letters among them) go as they are.
        vterm_keyboard_unichar(vt_, byte, VTERM_MOD_NONE);
    } else {
        vterm_keyboard_unichar(vt_, UnicodeOfCp437(byte), VTERM_MOD_NONE);
    }
}

TextCell Terminal::PcCell(const VTermScreenCell& cell) const {
    int ink = PcColourOf(cell.fg, screen_, ink_, 16);
    int paper = PcColourOf(cell.bg, screen_, paper_, 8);
    if (cell.attrs.bold && ink < 8) ink += 8;
    if (cell.attrs.reverse) ink = std::exchange(paper, ink & 7);
    if (cell.attrs.blink) ink += 16;
    return TextCell{PcChar(cell.chars[0]), static_cast<uint8_t>(ink), static_cast<uint8_t>(paper)};
}

void Terminal::Show(TextPage& page) {
    if (!std::exchange(events_.changed, false)) return;
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
            TextCell shown = PcCell(cell);
            // The text page has no cursor of its own: it is the cell in inverse.
            if (events_.cursor_visible && events_.cursor.row == row && events_.cursor.col == col) {
                shown = TextCell{shown.ch, static_cast<uint8_t>(shown.bg), static_cast<uint8_t>(shown.fg & 7)};
            }
            page[static_cast<size_t>((top_ + row) * kTextCols + col)] = shown;
        }
    }
}

// ---- The session ----

void ShowCannotStart(Platform& io) {
    io.WriteText(Cp437("No s'ha pogut obrir l'intèrpret d'ordres."), true);
    io.WriteText(Cp437("Premeu una tecla per tornar."), true);
    io.AwaitKey();
    io.ReadKey();
}

// What the interpreter wrote last may still be on its way through the
// terminal; it has all come once nobody holds the terminal open, unless a
// process the interpreter left behind still does.
void DrainLastOutput(Terminal& terminal, Interpreter& interpreter) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLastOutputMs);
    std::string output;
    for (;;) {
        output.clear();
        const Output got = interpreter.Read(output);
        terminal.Feed(output);
        if (got == Output::Closed || Clock::now() >= deadline) return;
        pollfd readable{interpreter.Master(), POLLIN, 0};
        poll(&readable, 1, kPollMs);
    }
}

void Converse(Platform& io, Terminal& terminal, Interpreter& interpreter) {
    TextPage& page = io.Screen().pages[0];
    auto quiet_since = Clock::now();
    int64_t clock_at_quiet = io.NowMs();
    std::string output;
    for (;;) {
        pollfd readable{interpreter.Master(), POLLIN, 0};
        bool busy = false;
        bool closed = false;
        if (poll(&readable, 1, kPollMs) > 0) {
            output.clear();
            closed = interpreter.Read(output) == Output::Closed;
            terminal.Feed(output);
            busy = !output.empty();
        }
        if (!closed && interpreter.Exited()) {
            DrainLastOutput(terminal, interpreter);
            closed = true;
        }
        terminal.Show(page);
        for (int bells = terminal.TakeBells(); bells > 0; --bells) io.Beep();
        if (closed) return;

        const Key key = io.ReadKey();
        if (!key.empty()) {
            terminal.Type(key);
            busy = true;
        }
        if (busy) {
            quiet_since = Clock::now();
            clock_at_quiet = io.NowMs();
            continue;
        }
        // A clock that stood nearly still while real time went by is a key
        // script's, whose keys come only when the program blocks for one.
        const int64_t quiet_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quiet_since).count();
        if ((io.NowMs() - clock_at_quiet) * 2 >= quiet_ms) continue;
        if (quiet_ms >= kLongQuietMs || (quiet_ms >= kQuietMs && interpreter.WaitsForInput())) io.AwaitKey();
    }
}

}  // namespace

void RunShellSession(Platform& io) {
    const Adapter& screen = io.Screen();
    const int top = std::clamp(screen.cursor_row, 0, kTextRowsFixed - 1);
    Terminal terminal(top, static_cast<uint8_t>(screen.fg & 15), static_cast<uint8_t>(screen.bg & 7));
    const std::unique_ptr<Interpreter> interpreter = terminal.Ready() ? Interpreter::Start(terminal.Rows()) : nullptr;
    if (!interpreter) {
        ShowCannotStart(io);
        return;
    }
    terminal.ConnectTo(*interpreter);
    Converse(io, terminal, *interpreter);
}

}  // namespace velunis
