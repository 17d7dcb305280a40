#pragma once
// The PC BIOS software interrupts, served by the emulated PC of pc_machine.hpp.
//
// A call takes one register block as its input and its output: a service
// reads only the registers it needs, writes back only those it answers in,
// and every other register keeps what the previous call left there.

#include <cstdint>

namespace kartovia {

// The low byte of a value, as a byte register or a byte of video memory takes
// it: what lies above bit 7 is dropped, as the PC's 8-bit moves drop it.
constexpr std::uint8_t low_byte(int value) { return static_cast<std::uint8_t>(value); }

struct RegisterBlock {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    std::uint16_t carry_flag = 0;
    std::uint16_t flags = 0;

    std::uint8_t al() const { return low_byte(ax); }
    std::uint8_t ah() const { return high_byte(ax); }
    std::uint8_t bl() const { return low_byte(bx); }
    std::uint8_t bh() const { return high_byte(bx); }
    std::uint8_t cl() const { return low_byte(cx); }
    std::uint8_t ch() const { return high_byte(cx); }
    std::uint8_t dl() const { return low_byte(dx); }
    std::uint8_t dh() const { return high_byte(dx); }
    void set_al(std::uint8_t value) { ax = with_low_byte(ax, value); }
    void set_ah(std::uint8_t value) { ax = with_high_byte(ax, value); }
    void set_bl(std::uint8_t value) { bx = with_low_byte(bx, value); }
    void set_bh(std::uint8_t value) { bx = with_high_byte(bx, value); }
    void set_cl(std::uint8_t value) { cx = with_low_byte(cx, value); }
    void set_ch(std::uint8_t value) { cx = with_high_byte(cx, value); }
    void set_dl(std::uint8_t value) { dx = with_low_byte(dx, value); }
    void set_dh(std::uint8_t value) { dx = with_high_byte(dx, value); }

private:
    static std::uint8_t high_byte(std::uint16_t word)
    {
        return static_cast<std::uint8_t>(word >> 8);
    }
    static std::uint16_t with_low_byte(std::uint16_t word, std::uint8_t value)
    {
        return static_cast<std::uint16_t>((word & 0xFF00) | value);
    }
    static std::uint16_t with_high_byte(std::uint16_t word, std::uint8_t value)
    {
        return static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
    }
};

} // namespace kartovia

// The one register block that every BIOS call of the program goes through.
extern kartovia::RegisterBlock reg_block;

namespace kartovia {

inline constexpr std::uint8_t VIDEO_INTERRUPT = 0x10;
inline constexpr std::uint8_t EQUIPMENT_INTERRUPT = 0x11;
inline constexpr std::uint8_t KEYBOARD_INTERRUPT = 0x16;

// Function numbers, in AH.
inline constexpr std::uint8_t VIDEO_SET_MODE = 0x00;         // AL = mode
inline constexpr std::uint8_t VIDEO_SET_CURSOR_SHAPE = 0x01; // CH = start line, CL = end line
inline constexpr std::uint8_t VIDEO_SET_CURSOR = 0x02;       // BH = page, DH = row, DL = column
inline constexpr std::uint8_t VIDEO_READ_CURSOR = 0x03;      // BH = page; gives DH, DL, CH, CL
inline constexpr std::uint8_t VIDEO_SCROLL_DOWN = 0x07;      // AL = 0 blanks, BH = attribute, CX-DX
inline constexpr std::uint8_t KEYBOARD_READ_KEY = 0x00;      // gives AL = character, AH = scan code

// 80 x 25 text in 16 colours.
inline constexpr std::uint8_t TEXT_MODE_80X25_COLOUR = 0x03;

// Serves the interrupt from the block and returns AX. Services that the
// emulated PC does not have leave the block as it is.
std::uint16_t software_interrupt(std::uint8_t number, RegisterBlock& registers);

} // namespace kartovia
