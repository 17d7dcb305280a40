/*
 * Works out what a set of planted faults makes of one file call. Rules match on the last component
 * of the path, in any case. A call other than a read fails or passes as a whole, while a read has
 * its count cut by the short-read and early-end rules, then by the failing bytes.
 */
#include "kartovia/test_support/planted_faults.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace kartovia {

std::string lower_case(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool same_file_name(const std::string& one, const std::string& other)
{
    return lower_case(one) == lower_case(other);
}

std::string file_name_of(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool planted_call_fails(const PlantedFaults& faults, DosOperation operation, const std::string& file)
{
    for (const PlantedFaults::FailingCall& failing : faults.failing_calls)
        if (failing.operation == operation && same_file_name(failing.file, file))
            return true;
    return false;
}

std::int32_t planted_outcome(const PlantedFaults& faults, const DosCall& call)
{
    std::string file = file_name_of(call.path != nullptr ? call.path : "");
    if (call.operation != DosOperation::read)
        return planted_call_fails(faults, call.operation, file) ? -1 : call.requested;
    std::int64_t at = call.position;
    std::int64_t allowed = call.requested;
    for (const PlantedFaults::ShortReads& rule : faults.short_reads)
        if (same_file_name(rule.file, file))
            allowed = std::min<std::int64_t>(allowed, rule.most);
    // A read that starts past the early end is allowed 0 bytes, not a negative count, which would
    // look like a failure.
    for (const PlantedFaults::EndsEarly& end : faults.ends_early)
        if (same_file_name(end.file, file))
            allowed = std::min(allowed, std::max<std::int64_t>(end.at - at, 0));
    // With bytes 4,096 to 4,099 failing, a read of 100 at 4,090 is cut to 6, and the next, at
    // 4,096, gives -1.
    for (const PlantedFaults::FailingBytes& bytes : faults.failing_bytes) {
        if (!same_file_name(bytes.file, file) || at > bytes.last || at + allowed <= bytes.first)
            continue;
        if (at >= bytes.first)
            return -1;
        allowed = bytes.first - at;
    }
    return static_cast<std::int32_t>(allowed);
}

} // namespace kartovia
