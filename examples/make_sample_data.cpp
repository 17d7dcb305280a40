// Writes the sample data set of the examples folder: a few dozen real places,
// the states and provinces they lie in, and the overrides of all four routing
// types. Run: make-sample-data [--december] DIRECTORY (made, with its
// parents, when it does not exist). With --december it writes the set's
// next release (examples/data-december): the same places and codes, a few
// overrides added, removed and with other miles.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr int PLACE_NAME_SIZE = 22;
constexpr int CODE_SIZE = 3;
constexpr int JURISDICTIONS = 63;
constexpr int NOTE_SIZE = 64;

// Jurisdiction numbers are positions in this list.
const char* const CODES[JURISDICTIONS] = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA",
    "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM",
    "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA",
    "WV", "WI", "WY", "AB", "BC", "MB", "NB", "NF", "NS", "ON", "PEI", "PQ", "SK", "YT", "NT"};

int code_number(const std::string& code)
{
    for (int j = 0; j < JURISDICTIONS; ++j)
        if (code == CODES[j])
            return j;
    std::fprintf(stderr, "make-sample-data: unknown code %s\n", code.c_str());
    return 0;
}

// Place numbers are positions in this list, from 1.
const char* const PLACES[] = {
    "Albany, NY",        "Boston, MA",        "Bangor, ME",         "Chicago, IL",
    "Denver, CO",        "Dallas, TX",        "Atlanta, GA",        "Memphis, TN",
    "Nashville, TN",     "St. Louis, MO",     "Kansas City, MO",    "Omaha, NE",
    "Cheyenne, WY",      "Salt Lake City, UT", "Reno, NV",          "Sacramento, CA",
    "Portland, OR",      "Seattle, WA",       "Spokane, WA",        "Boise, ID",
    "Billings, MT",      "Fargo, ND",         "Minneapolis, MN",    "Milwaukee, WI",
    "Detroit, MI",       "Toledo, OH",        "Cleveland, OH",      "Pittsburgh, PA",
    "Philadelphia, PA",  "Newark, NJ",        "Baltimore, MD",      "Richmond, VA",
    "Charlotte, NC",     "Jacksonville, FL",  "Toronto, ON",        "Montreal, PQ",
    "Winnipeg, MB",      "Calgary, AB",       "Vancouver, BC",      "Halifax, NS",
    "Charlottetown, PEI", "Moncton, NB",
};

struct Leg {
    const char* code;
    std::int32_t tenths;
};

struct Route {
    std::int32_t origin;
    std::int32_t destination;
    std::int32_t record_number;
    std::vector<Leg> legs;  // the mileage record (record_number), if it is written
    const char* note;       // nullptr: no note record is written for it
};

struct DataSet {
    const char* name;
    std::vector<Route> routes;
    bool trailing_byte; // a stray byte after the last whole entry, which is ignored
};

void put32(std::string& out, std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::string field(const char* text, int width)
{
    std::string bytes(static_cast<std::size_t>(width), '\0');
    std::memcpy(bytes.data(), text, std::min<std::size_t>(std::strlen(text), bytes.size()));
    return bytes;
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool write_data_set(const std::string& directory, const DataSet& set)
{
    std::string list, mileage, notes;
    int records = 0;
    for (const Route& route : set.routes)
        records = std::max(records, route.record_number);
    std::vector<std::string> mileage_records(static_cast<std::size_t>(records), std::string(JURISDICTIONS * 4, '\0'));
    std::vector<std::string> note_records(static_cast<std::size_t>(records), field("", NOTE_SIZE));
    int last_note = 0;
    for (const Route& route : set.routes) {
        put32(list, route.origin);
        put32(list, route.destination);
        put32(list, route.record_number);
        if (route.record_number < 1)
            continue;
        std::string record(JURISDICTIONS * 4, '\0');
        for (const Leg& leg : route.legs) {
            std::string value;
            put32(value, leg.tenths);
            record.replace(static_cast<std::size_t>(code_number(leg.code)) * 4, 4, value);
        }
        mileage_records[static_cast<std::size_t>(route.record_number - 1)] = record;
        if (route.note != nullptr) {
            note_records[static_cast<std::size_t>(route.record_number - 1)] = field(route.note, NOTE_SIZE);
            last_note = std::max(last_note, route.record_number);
        }
    }
    if (set.trailing_byte)
        list.push_back('\x7F');
    for (const std::string& record : mileage_records)
        mileage += record;
    // Notes end with the last route that has one; later routes have no note record.
    for (int r = 0; r < last_note; ++r)
        notes += note_records[static_cast<std::size_t>(r)];
    std::string base = directory + "/" + set.name;
    return write_file(base + ".EVL", list) && write_file(base + ".ESM", mileage) && write_file(base + ".ERT", notes);
}

std::vector<DataSet> data_sets()
{
    return {
        {"MORSHO",
         {
             {1, 2, 1, {{"NY", 1125}, {"MA", 534}}, "Bridge closed on I-90 at Lee, use US-20"},
             {4, 5, 2, {{"IL", 1623}, {"IA", 3061}, {"NE", 4552}, {"CO", 1789}}, "Customer contract rate"},
             {0, 7, 3, {{"GA", 100}}, "entry with no origin: never printed"},
             {7, 8, 6, {{"GA", 1042}, {"AL", 978}, {"MS", 0}, {"TN", 1702}}, nullptr},
             {35, 36, 4, {{"ON", 3420}, {"PQ", 1988}}, "Hwy 401 / A-20, no toll"},
             {170000, 1, 5, {{"NY", 10}}, "place number past the index: never printed"},
         },
         true},
        {"MORPRA",
         {
             {18, 17, 1, {{"WA", 1724}, {"OR", 98}}, "I-5 through Tacoma"},
             {6, 34, 2, {{"TX", 3221}, {"LA", 3047}, {"MS", 771}, {"AL", 661}, {"FL", 3675}}, "Gulf coast route"},
             {41, 42, 3, {{"PEI", 579}, {"NB", -120}, {"NS", 0}}, "Confederation Bridge; NB credit not counted"},
             {9, 10, 4, {{"TN", 1520}, {"KY", 842}, {"IL", 1131}, {"MO", 77}}, "Avoid downtown Nashville"},
         },
         false},
        {"MORNAT",
         {
             {16, 14, 1, {{"CA", 1035}, {"NV", 4104}, {"UT", 1174}}, "Donner Pass winter closure"},
             {23, 22, 2, {{"MN", 2365}, {"ND", 3}}, "Dispatcher override 1994-03-11"},
             {37, 38, 3, {{"MB", 2131}, {"SK", 6481}, {"AB", 3210}}, "Trans-Canada Hwy 1"},
         },
         false},
        {"MORTOL",
         {
             {29, 30, 1, {{"PA", 621}, {"NJ", 214}}, "NJ Turnpike, exit 13A"},
             {31, 28, 2, {{"MD", 721}, {"PA", 1652}}, "PA Turnpike from Breezewood"},
             {26, 4, 3, {{"OH", 1048}, {"IN", 1568}, {"IL", 327}}, nullptr},
         },
         false},
    };
}

// The December release: the shortest routes with one override added, one
// removed and one whose miles changed, the practical ones with one added and
// one changed, a national one removed and another with a new note alone,
// a toll one whose miles moved between its two states with the same total
// (so that a comparison of totals alone misses both); and no stray byte
// after the shortest list. The new shortest route takes record 5,
// which only an entry never printed had, so that the notes still end before
// record 6 and its route still reads "Manual Edit".
std::vector<DataSet> december_data_sets()
{
    std::vector<DataSet> sets = data_sets();
    DataSet& shortest = sets[0];
    shortest.trailing_byte = false;
    shortest.routes[0].legs = {{"NY", 1131}, {"MA", 534}};
    std::erase_if(shortest.routes, [](const Route& route) { return route.origin == 35 || route.origin == 170000; });
    shortest.routes.push_back({2, 3, 5, {{"MA", 412}, {"NH", 475}, {"ME", 1502}}, "Coastal route via US-1"});
    DataSet& practical = sets[1];
    practical.routes[0].legs = {{"WA", 1702}, {"OR", 98}};
    practical.routes[0].note = "I-5 through Tacoma, HOV lanes";
    practical.routes.push_back({19, 20, 5, {{"WA", 120}, {"ID", 3310}}, "US-95 south from Coeur d'Alene"});
    DataSet& national = sets[2];
    std::erase_if(national.routes, [](const Route& route) { return route.origin == 23; });
    national.routes[0].note = "Donner Pass winter closure, chains required";
    DataSet& toll = sets[3];
    toll.routes[0].legs = {{"PA", 603}, {"NJ", 232}};
    return sets;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    const char* usage = "usage: make-sample-data [--december] DIRECTORY\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    bool december = argc == 3 && std::strcmp(argv[1], "--december") == 0;
    // A lone option is a directory forgotten, not a directory's name.
    bool only_option = argc == 2 && argv[1][0] == '-';
    if ((argc != 2 && !december) || only_option) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string directory = argv[argc - 1];
    std::error_code not_made;
    std::filesystem::create_directories(directory, not_made);
    if (not_made) {
        std::fprintf(stderr, "make-sample-data: cannot make %s: %s\n", directory.c_str(), not_made.message().c_str());
        return 1;
    }
    std::string places, codes;
    for (const char* place : PLACES)
        places += field(place, PLACE_NAME_SIZE);
    for (const char* code : CODES)
        codes += field(code, CODE_SIZE);
    bool written = write_file(directory + "/GEOCODE.ALP", places) && write_file(directory + "/GEOCODE.STA", codes);
    for (const DataSet& set : december ? december_data_sets() : data_sets())
        written = written && write_data_set(directory, set);
    if (!written) {
        std::fprintf(stderr, "make-sample-data: cannot write into %s\n", directory.c_str());
        return 1;
    }
    return 0;
}
