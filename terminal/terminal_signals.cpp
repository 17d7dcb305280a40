#include "kartovia/terminal/terminal_signals.hpp"

#include "kartovia/platform/host_descriptors.hpp"
#include "kartovia/terminal/terminal_constants.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace kartovia {

namespace {

// Every signal whose default action ends the process; SIGKILL and SIGSTOP
// cannot be caught.
constexpr std::array<int, 21> ENDING_SIGNALS{
    SIGHUP, SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGSTKFLT, SIGIO, SIGPWR,
};
constexpr std::array<int, 3> STOPPING_SIGNALS{SIGTSTP, SIGTTIN, SIGTTOU};
// The ending and stopping signals, SIGCONT and SIGPIPE.
constexpr std::size_t CAUGHT_COUNT = ENDING_SIGNALS.size() + STOPPING_SIGNALS.size() + 2;

struct CaughtSignal {
    int number = 0;
    bool changed = false;
    struct sigaction previous {};
};

// Written only while no handler is installed; the handlers read them.
TerminalRescue rescue;
std::array<CaughtSignal, CAUGHT_COUNT> caught{};
// The modes the program works in, put back when it goes on after a stop.
termios program_modes{};
// While one handler runs, the others wait: the terminal is given back once,
// and a stop is never cut short by an ending signal.
sigset_t handlers_blocked;

static_assert(std::atomic<bool>::is_always_lock_free, "the handlers share flags with the program");
std::atomic<bool> given_back{false};
std::atomic<bool> continued{false};
std::atomic<bool> mouse_reporting{false};

// write_all is safe here: it calls only write(2), and the reason it gives
// for a refusal holds no text, so nothing is allocated. Nothing more can be
// done in a handler about a terminal that refuses the bytes.
void send(std::string_view bytes) { (void)write_all(rescue.descriptor, bytes); }

void give_back_terminal()
{
    if (given_back.exchange(true))
        return;
    if (::tcgetattr(rescue.descriptor, &program_modes) != 0)
        program_modes = rescue.found_modes;
    ::tcsetattr(rescue.descriptor, TCSANOW, &rescue.found_modes);
    if (mouse_reporting)
        send(MOUSE_REPORTING_OFF);
    send(rescue.leave.text());
}

// The terminal library redraws after a resize: the window change it is told
// of makes it give its wait for a key up, and the screen is drawn whole.
void take_terminal_again()
{
    ::tcsetattr(rescue.descriptor, TCSANOW, &program_modes);
    send(rescue.enter.text());
    if (mouse_reporting)
        send(MOUSE_REPORTING_ON);
    given_back = false;
    continued = true;
    std::raise(SIGWINCH);
}

bool in_foreground() { return ::tcgetpgrp(rescue.descriptor) == ::getpgrp(); }

const CaughtSignal* entry_of(int signal_number)
{
    for (const CaughtSignal& entry : caught) {
        if (entry.number == signal_number)
            return &entry;
    }
    return nullptr;
}

// The previous action is put back and the signal raised again: it stays
// blocked until this handler returns and is then taken as it would have been.
void leave_on_signal(int signal_number)
{
    int reason = errno;
    give_back_terminal();
    if (const CaughtSignal* entry = entry_of(signal_number))
        ::sigaction(signal_number, &entry->previous, nullptr);
    std::raise(signal_number);
    errno = reason;
}

// The stop itself is the signal's default action, taken with the signal
// unblocked for that moment; the program goes on from there once continued.
// A program continued in the background leaves the terminal alone: its next
// read of the terminal stops it again, and a later continue in the
// foreground comes back here.
void stop_on_signal(int signal_number)
{
    int reason = errno;
    give_back_terminal();
    struct sigaction stopping {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    struct sigaction ours {};
    ::sigaction(signal_number, &stopping, &ours);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
    std::raise(signal_number);
    ::sigprocmask(SIG_BLOCK, &only_this, nullptr);
    ::sigaction(signal_number, &ours, nullptr);
    if (in_foreground())
        take_terminal_again();
    errno = reason;
}

// A stop that cannot be caught (SIGSTOP, sent by another program) gave
// nothing back, but the shell took the terminal meanwhile: its modes, and
// on some terminals its own screen. The continue takes it again as after
// Ctrl+Z. A continue after a stop of stop_on_signal comes while the
// terminal is given back, and that handler takes it again itself.
void continue_on_signal(int)
{
    int reason = errno;
    if (!given_back) {
        if (in_foreground())
            take_terminal_again();
        else
            given_back = true;
    }
    errno = reason;
}

void catch_signal(std::size_t index, int signal_number, void (*handler)(int), const sigset_t& blocked)
{
    CaughtSignal& entry = caught[index];
    entry.number = signal_number;
    entry.changed = false;
    if (::sigaction(signal_number, nullptr, &entry.previous) != 0 || entry.previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = blocked;
    // No SA_RESTART: a wait for a key ends on a stop's continue, so that the
    // screen is drawn again at once.
    action.sa_flags = 0;
    entry.changed = ::sigaction(signal_number, &action, nullptr) == 0;
}

} // namespace

bool EscapeBytes::append(std::string_view text)
{
    if (text.size() > bytes.size() - size)
        return false;
    text.copy(bytes.data() + size, text.size());
    size += text.size();
    return true;
}

void catch_terminal_signals(const TerminalRescue& taken)
{
    rescue = taken;
    program_modes = taken.found_modes;
    continued = false;
    given_back = false;
    mouse_reporting = false;
    // SIGCONT stays open while a stop's handler runs: the continue that ends
    // the stop comes inside it.
    sigemptyset(&handlers_blocked);
    for (int signal_number : ENDING_SIGNALS)
        sigaddset(&handlers_blocked, signal_number);
    for (int signal_number : STOPPING_SIGNALS)
        sigaddset(&handlers_blocked, signal_number);
    std::size_t index = 0;
    for (int signal_number : ENDING_SIGNALS)
        catch_signal(index++, signal_number, leave_on_signal, handlers_blocked);
    for (int signal_number : STOPPING_SIGNALS)
        catch_signal(index++, signal_number, stop_on_signal, handlers_blocked);
    catch_signal(index++, SIGCONT, continue_on_signal, handlers_blocked);
    catch_signal(index, SIGPIPE, SIG_IGN, handlers_blocked);
}

void note_program_modes()
{
    sigset_t previous;
    sigset_t blocked = handlers_blocked;
    sigaddset(&blocked, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    if (::tcgetattr(rescue.descriptor, &program_modes) != 0)
        program_modes = rescue.found_modes;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void note_mouse_reporting(bool on) { mouse_reporting = on; }

void release_terminal_signals()
{
    for (CaughtSignal& entry : caught) {
        if (entry.changed)
            ::sigaction(entry.number, &entry.previous, nullptr);
        entry.changed = false;
    }
    given_back = false;
    continued = false;
    mouse_reporting = false;
}

bool terminal_was_continued() { return continued.exchange(false); }

bool terminal_given_back() { return given_back; }

} // namespace kartovia
