#include "kartovia/terminal/terminal_type.hpp"

#include "kartovia/terminal/terminal_constants.hpp"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>

#include <string>

using kartovia::Problem;

namespace kartovia {

namespace {

// Not "columns" or "lines": the terminal description header takes those
// names for its capabilities.
struct TerminalSize {
    int row_count;
    int column_count;
};

// The size the terminal reports, or else the one its type description gives.
TerminalSize size_of_terminal(int descriptor)
{
    struct winsize size {};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    return {tigetnum("lines"), tigetnum("cols")};
}

// Empty for a capability the type does not have.
std::string capability(const char* name)
{
    const char* value = type_string(name);
    return value == nullptr ? std::string() : without_padding(value);
}

// Attributes off first, so that a clear takes the default colours; the
// alternate screen is left last, as the shell's screen comes back with it.
bool prepare_sequences(TerminalType& description)
{
    std::string enter_screen = capability("smcup");
    std::string clear = capability("clear");
    description.alternate_screen = !enter_screen.empty();
    std::string leave = capability("sgr0") + capability("cnorm") + capability("rmkx") +
                        (description.alternate_screen ? capability("rmcup") : clear);
    return description.leave.append(leave) && description.enter.append(enter_screen + capability("smkx")) &&
           description.clear.append(description.alternate_screen ? std::string() : clear);
}

Problem about_type(const char* type, const char* problem)
{
    return Problem::because(std::string("the terminal type \"") + type + "\" " + problem);
}

} // namespace

bool type_is_described(int descriptor, const char* type)
{
    // 1: found, but a hardcopy terminal, which describe_terminal refuses.
    constexpr int HARDCOPY = 1;
    int status = 0;
    if (setupterm(type, descriptor, &status) != OK)
        return status == HARDCOPY;
    del_curterm(cur_term);
    return true;
}

Problem describe_terminal(int descriptor, const char* type, TerminalType& description)
{
    int status = 0;
    if (setupterm(type, descriptor, &status) != OK)
        return about_type(type, "is not known");
    TerminalSize size = size_of_terminal(descriptor);
    // A terminal that cannot move its cursor (a "dumb" one) cannot show a screen.
    bool addressable = !capability("cup").empty();
    bool prepared = prepare_sequences(description);
    del_curterm(cur_term);
    if (!addressable)
        return about_type(type, "cannot place the cursor");
    if (!prepared)
        return about_type(type, "has sequences too long to give the terminal back");
    if (size.row_count < TERMINAL_MINIMUM_ROWS || size.column_count < TERMINAL_MINIMUM_COLUMNS)
        return Problem::because("the terminal has " + std::to_string(size.column_count) + " x " +
                                std::to_string(size.row_count) + " cells; " +
                                std::to_string(TERMINAL_MINIMUM_COLUMNS) + " x " +
                                std::to_string(TERMINAL_MINIMUM_ROWS) + " are needed");
    return {};
}

std::string without_padding(std::string_view capability)
{
    std::string text;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability.substr(i, 2) == "$<") {
            std::size_t end = capability.find('>', i + 2);
            std::string_view delay = capability.substr(i + 2, end == std::string_view::npos ? 0 : end - i - 2);
            bool is_padding = end != std::string_view::npos &&
                              delay.find_first_of("0123456789") != std::string_view::npos &&
                              delay.find_first_not_of("0123456789.*/") == std::string_view::npos;
            if (is_padding) {
                i = end;
                continue;
            }
        }
        text += capability[i];
    }
    return text;
}

const char* type_string(const char* name)
{
    // The library's answer for a name that is no string capability is -1.
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool type_has(const char* name)
{
    const char* value = type_string(name);
    return value != nullptr && *value != '\0';
}

bool type_takes_direct_colour()
{
    constexpr int DIRECT_COLOURS = 1 << 24;
    // RGB may be a flag or, giving the bits per primary, a number.
    bool rgb = tigetflag("RGB") > 0 || tigetnum("RGB") > 0;
    return rgb && tigetnum("colors") >= DIRECT_COLOURS;
}

} // namespace kartovia
