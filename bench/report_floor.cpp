// The floor under the report's running time: a program that makes the same
// system calls as kartovia-overrides on a benchmark data set, in the same
// order, and writes the same bytes to standard output in the same pieces,
// with nothing else: no path rules, no text-mode filtering, no heap blocks,
// no formatted printing and no checks. It relies on the set being the one
// make-bench-data writes (names in capitals, every entry valid, every record
// present, no carriage return or Ctrl-Z in a name). Run it, like the report,
// in the data set's directory: report-floor s

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The report's standard output gathers its writes and sends them when 64 KB
// or more are waiting after a print.
constexpr std::size_t FLUSH_AT = 64 * 1024;
constexpr int JURISDICTIONS = 63;

char output[FLUSH_AT + 1024];
std::size_t pending = 0;

void flush()
{
    std::size_t done = 0;
    while (done < pending) {
        ssize_t written = ::write(STDOUT_FILENO, output + done, pending - done);
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    pending = 0;
}

// One print of the report: its bytes, then a flush when enough wait.
void print(const char* bytes, std::size_t count)
{
    std::memcpy(output + pending, bytes, count);
    pending += count;
    if (pending >= FLUSH_AT)
        flush();
}

void print(const char* text) { print(text, std::strlen(text)); }

// Digits of value right-aligned in width columns, more digits widening it.
char* put_number(char* at, long long value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = count; pad < width; ++pad)
        *at++ = ' ';
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

char* put_tenths(char* at, long long tenths)
{
    at = put_number(at, tenths / 10, 5);
    *at++ = '.';
    *at++ = static_cast<char>('0' + tenths % 10);
    return at;
}

std::string root;

// The calls with which the report's DOS layer opens a file that it is asked
// for in another case: a look for the name as asked, a listing of the
// directory, then the open of the name as stored and a look at what it is.
int open_as_the_report_does(const char* asked, const char* stored)
{
    struct stat info {};
    lstat((root + "/" + asked).c_str(), &info);
    DIR* listing = opendir(root.c_str());
    while (readdir(listing) != nullptr) {
    }
    closedir(listing);
    int descriptor = ::open((root + "/" + stored).c_str(), O_RDONLY | O_CLOEXEC);
    fstat(descriptor, &info);
    return descriptor;
}

// A whole file in pieces of at most 4096 bytes, as the report loads it.
std::string load_whole(const char* asked, const char* stored)
{
    int descriptor = open_as_the_report_does(asked, stored);
    struct stat info {};
    fstat(descriptor, &info);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    for (std::size_t count = 0; count < bytes.size();) {
        std::size_t piece = std::min<std::size_t>(4096, bytes.size() - count);
        ssize_t got = ::read(descriptor, bytes.data() + count, piece);
        if (got <= 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    return bytes;
}

void load_record(const char* asked, const char* stored, off_t offset, void* record, std::size_t size)
{
    int descriptor = open_as_the_report_does(asked, stored);
    lseek(descriptor, offset, SEEK_SET);
    ::read(descriptor, record, size);
    ::close(descriptor);
}

std::int32_t at_32(const unsigned char* bytes)
{
    std::uint32_t value =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

// The place name at its offset, appended at `at`.
char* put_name(char* at, int place_index, std::int32_t place)
{
    char name[23] = {};
    lseek(place_index, static_cast<off_t>(place - 1) * 22, SEEK_SET);
    ::read(place_index, name, 22);
    std::size_t length = strnlen(name, 22);
    std::memcpy(at, name, length);
    return at + length;
}

} // namespace

int main()
{
    char directory[4096];
    root = getcwd(directory, sizeof directory) != nullptr ? directory : ".";

    int place_index = open_as_the_report_does("geocode.alp", "GEOCODE.ALP");
    std::string codes = load_whole("geocode.sta", "GEOCODE.STA");
    print("File is MORSHO.evl\r\n");
    std::string list = load_whole("MORSHO.evl", "MORSHO.EVL");

    const auto* entries = reinterpret_cast<const unsigned char*>(list.data());
    for (std::size_t i = 0; i + 12 <= list.size(); i += 12) {
        std::int32_t record_number = at_32(entries + i + 8);
        unsigned char mileage[JURISDICTIONS * 4];
        load_record("MORSHO.esm", "MORSHO.ESM", static_cast<off_t>(record_number - 1) * 252, mileage,
                    sizeof mileage);

        char line[160];
        char* end = put_name(line, place_index, at_32(entries + i));
        std::memcpy(end, "  to  ", 6);
        end = put_name(end + 6, place_index, at_32(entries + i + 4));
        long long total = 0;
        for (int j = 0; j < JURISDICTIONS; ++j)
            if (std::int32_t tenths = at_32(mileage + 4 * j); tenths > 0)
                total += tenths;
        *end++ = ' ';
        end = put_tenths(end, total);
        std::memcpy(end, " miles", 6);
        print(line, static_cast<std::size_t>(end + 6 - line));
        print("\r\n");

        char note[65] = {};
        load_record("MORSHO.ert", "MORSHO.ERT", static_cast<off_t>(record_number - 1) * 64, note, 64);
        print(note, strnlen(note, 64));
        print("\r\n");

        for (int j = 0; j < JURISDICTIONS; ++j) {
            std::int32_t tenths = at_32(mileage + 4 * j);
            if (tenths <= 0)
                continue;
            std::size_t code_length = strnlen(codes.data() + 3 * j, 3);
            char* at = line;
            std::memcpy(at, "      ", 6);
            at += 6;
            for (std::size_t pad = code_length; pad < 3; ++pad)
                *at++ = ' ';
            std::memcpy(at, codes.data() + 3 * j, code_length);
            at += code_length;
            *at++ = ':';
            at = put_tenths(at, tenths);
            *at++ = '\r';
            *at++ = '\n';
            print(line, static_cast<std::size_t>(at - line));
        }
        print("\r\n");
    }
    ::close(place_index);
    flush();
    return 0;
}
