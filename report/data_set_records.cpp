/*
 * Decodes records from raw bytes by explicit offset and byte order, and sorts out which entries
 * and routing letters count. The decoders take bare pointers and check no length, so the caller
 * must pass an index and a buffer that cover a whole record.
 */
#include "kartovia/report/data_set_records.hpp"

#include <cctype>

namespace kartovia {

namespace {

std::int32_t read_little_endian_32(const std::uint8_t* bytes)
{
    // Bytes 39 30 00 00 (hex) give 12345 whatever the host's byte order. Each byte is made
    // unsigned 32-bit first, so shifting a high top byte by 24 cannot overflow a signed int.
    std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

} // namespace

OverrideEntry override_entry_at(const std::uint8_t* override_list, std::int32_t index)
{
    const std::uint8_t* entry = override_list + static_cast<std::size_t>(index) * OVERRIDE_ENTRY_SIZE;
    return {read_little_endian_32(entry), read_little_endian_32(entry + 4), read_little_endian_32(entry + 8)};
}

StateMileage decode_state_mileage(const std::uint8_t* record)
{
    StateMileage decoded{};
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j)
        decoded.mileage[j] = read_little_endian_32(record + 4 * j);
    return decoded;
}

bool override_entry_is_reported(const OverrideEntry& entry)
{
    return entry.origin > 0 && entry.destination > 0 && entry.origin <= LAST_PLACE_NUMBER &&
           entry.destination <= LAST_PLACE_NUMBER;
}

const RoutingType* routing_type_chosen_by(const char* argument)
{
    // An empty argument yields its terminating NUL here, which equals no letter in the table.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
    for (const RoutingType& type : ROUTING_TYPES)
        if (type.letter == letter)
            return &type;
    return nullptr;
}

} // namespace kartovia
