// What changed between two releases: the comparison of small pairs of lists
// against a model written from the rules (a route is its routing type and
// place numbers; the n-th of a repeated route matches the other list's
// n-th; newer order, then the removed in older order), a route made from
// what the report printed, and the exact bytes of each format.

#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/change_formats.hpp"
#include "kartovia/report/release_changes.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// A route of the tests: named "Place N" after its place numbers, its total
// the sum of its jurisdictions' miles.
struct RouteBuilder {
    ComparedRoute route;

    // A fresh builder has a mileage record with no jurisdictions in it, which is a record of no
    // miles and not a missing record. The formats tell the two apart: json writes 0.0 for the one
    // and null for the other. The fixed default note lets two builders of the same places compare
    // equal until a test changes something.
    RouteBuilder(std::int32_t origin, std::int32_t destination, const char* routing_type = "shortest")
    {
        route.identity = {routing_type, origin, destination};
        route.origin_name = "Place " + std::to_string(origin);
        route.destination_name = "Place " + std::to_string(destination);
        route.has_mileage_record = true;
        route.note = "Manual Edit";
    }
    // Adds the share to the total as well, so the two cannot drift apart: 98 and 1724 tenths make
    // 1822, printed as 182.2. Shares are kept in call order, and the comparison looks at that
    // order, so give them by rising number, as compared_route does.
    RouteBuilder& miles(std::int32_t number, const char* code, std::int32_t tenths)
    {
        route.jurisdictions.push_back({number, code, tenths});
        route.total += tenths;
        return *this;
    }
    RouteBuilder& note(const char* text)
    {
        route.note = text;
        return *this;
    }
    RouteBuilder& origin_name(const char* name)
    {
        route.origin_name = name;
        return *this;
    }
    RouteBuilder& destination_name(const char* name)
    {
        route.destination_name = name;
        return *this;
    }
    // Leaves the route as compared_route makes one without a mileage record: flag off, total 0, no
    // shares. A miles() call after this one would add shares to a route that says it has no
    // record.
    RouteBuilder& no_mileage_record()
    {
        route.has_mileage_record = false;
        route.total = 0;
        route.jurisdictions.clear();
        return *this;
    }
    // Lets a braced list of builders initialise Routes, and a builder be pushed onto one. The
    // route is copied out, so a chain of setters on a temporary builder may end there.
    operator ComparedRoute() const { return route; }
};

// The rules, as plainly as they can be followed: each newer route takes
// the first older route of its identity that none took before it.
std::vector<RouteChange> model_changes(const std::vector<ComparedRoute>& newer, const std::vector<ComparedRoute>& older)
{
    // One flag for each older route. A match sets it so that a repeat in the newer list has to
    // take the next one, and whatever is still unset at the end was removed.
    std::vector<bool> taken(older.size(), false);
    std::vector<RouteChange> changes;
    for (const ComparedRoute& route : newer) {
        // The list's size stands for "no match yet". It also ends the search at the first free
        // route of the identity, which is what pairs repeats first to first.
        std::size_t match = older.size();
        for (std::size_t i = 0; i < older.size() && match == older.size(); ++i) {
            const RouteIdentity& a = older[i].identity;
            const RouteIdentity& b = route.identity;
            // Names are left out of the identity on purpose: a renamed place keeps its number, so
            // its routes still match and show up as changed, not as one removed and one added.
            if (!taken[i] && a.routing_type == b.routing_type && a.origin == b.origin &&
                a.destination == b.destination)
                match = i;
        }
        if (match == older.size()) {
            changes.push_back({ChangeKind::added, std::nullopt, route, {}});
            continue;
        }
        taken[match] = true;
        const ComparedRoute& was = older[match];
        ChangedFields fields;
        fields.origin_name = was.origin_name != route.origin_name;
        fields.destination_name = was.destination_name != route.destination_name;
        // The flag is compared as well as the total, because a missing record and a record of no
        // miles both have a total of 0.
        fields.miles = was.has_mileage_record != route.has_mileage_record || was.total != route.total;
        // Number and tenths are compared without the code, so number 59 renamed from PQ to QC with
        // the same 30 tenths is no difference. Shares moved under an equal total still are one: 98
        // and 1724 against 100 and 1722 both make 1822, so this flag is set while miles is not.
        std::vector<std::pair<std::int32_t, std::int32_t>> was_miles, is_miles;
        for (const JurisdictionMiles& m : was.jurisdictions)
            was_miles.emplace_back(m.number, m.tenths);
        for (const JurisdictionMiles& m : route.jurisdictions)
            is_miles.emplace_back(m.number, m.tenths);
        fields.jurisdictions = was_miles != is_miles;
        fields.note = was.note != route.note;
        // A matched pair with no difference leaves no entry, but its older route stays taken and
        // so is not listed as removed either.
        if (fields.origin_name || fields.destination_name || fields.miles || fields.jurisdictions || fields.note)
            changes.push_back({ChangeKind::changed, was, route, fields});
    }
    // Has to wait until the whole newer list has been matched, since a later newer route may still
    // take an older one. Going by index keeps the older list's order.
    for (std::size_t i = 0; i < older.size(); ++i)
        if (!taken[i])
            changes.push_back({ChangeKind::removed, older[i], std::nullopt, {}});
    return changes;
}

// A change in a few words: "changed 1-2 miles jurisdictions", the places
// those of the route that stands now, with its note to tell repeats apart.
std::string summary(const RouteChange& change)
{
    // For a removed route there is no newer one to name, and the expected summaries show the older
    // route's places and note there, as in "removed s5-6 (a)".
    const ComparedRoute& route = change.current();
    // The first letter of the routing type is enough here, as these tests compare "shortest" with
    // "toll": s1-2 against t1-2.
    std::string text = std::string(change_kind_name(change.kind)) + " " + route.identity.routing_type.substr(0, 1) +
                       std::to_string(route.identity.origin) + "-" + std::to_string(route.identity.destination);
    const ChangedFields& f = change.fields;
    const std::pair<bool, const char*> fields[] = {{f.origin_name, " origin"},
                                                   {f.destination_name, " destination"},
                                                   {f.miles, " miles"},
                                                   {f.jurisdictions, " jurisdictions"},
                                                   {f.note, " note"}};
    for (const auto& [changed, name] : fields)
        if (changed)
            text += name;
    // A changed route lists its fields instead of its note, so two changed repeats can read the
    // same, as "changed s1-2 note" twice. expect_same_changes tells such entries apart by their
    // whole routes.
    if (change.kind != ChangeKind::changed)
        text += " (" + route.note + ")";
    return text;
}

std::vector<std::string> summaries(const std::vector<RouteChange>& changes)
{
    std::vector<std::string> texts;
    for (const RouteChange& change : changes)
        texts.push_back(summary(change));
    return texts;
}

void expect_same_changes(const std::vector<RouteChange>& actual, const std::vector<RouteChange>& expected)
{
    // A fatal check, so that lists of different lengths leave this function before the loop reads
    // past the end of the shorter one. It leaves only this function, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].older, expected[i].older);
        EXPECT_EQ(actual[i].newer, expected[i].newer);
        EXPECT_EQ(actual[i].fields, expected[i].fields);
    }
}

using Routes = std::vector<ComparedRoute>;

TEST(ReleaseChangesTest, PairsOfListsGiveTheChangesTheRulesSay)
{
    struct Case {
        const char* name;
        // The table gives the older list first, in the order of time, while release_changes and
        // model_changes take the newer list first. Swapping them would turn added into removed.
        Routes older;
        Routes newer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"equal lists", {RouteBuilder(1, 2).miles(32, "NY", 100), RouteBuilder(3, 4)},
         {RouteBuilder(1, 2).miles(32, "NY", 100), RouteBuilder(3, 4)}, {}},
        {"nothing on either side", {}, {}, {}},
        {"an empty older list: all added, in the newer order",
         {},
         {RouteBuilder(5, 6).note("a"), RouteBuilder(1, 2).note("b")},
         {"added s5-6 (a)", "added s1-2 (b)"}},
        {"an empty newer list: all removed, in the older order",
         {RouteBuilder(5, 6).note("a"), RouteBuilder(1, 2).note("b")},
         {},
         {"removed s5-6 (a)", "removed s1-2 (b)"}},
        {"added and changed in the newer order, the removed after them in the older order",
         {RouteBuilder(7, 8).note("gone first"), RouteBuilder(1, 2).miles(0, "AL", 10), RouteBuilder(9, 10).note("gone next")},
         {RouteBuilder(3, 4).note("new"), RouteBuilder(1, 2).miles(0, "AL", 11)},
         {"added s3-4 (new)", "changed s1-2 miles jurisdictions", "removed s7-8 (gone first)",
          "removed s9-10 (gone next)"}},
        {"a renamed place keeps its number: the same route, its name changed",
         {RouteBuilder(1, 2).origin_name("Bytown, ON"), RouteBuilder(2, 1).destination_name("Bytown, ON")},
         {RouteBuilder(1, 2).origin_name("Ottawa, ON"), RouteBuilder(2, 1).destination_name("Ottawa, ON")},
         {"changed s1-2 origin", "changed s2-1 destination"}},
        {"the other direction is another route", {RouteBuilder(1, 2)}, {RouteBuilder(2, 1)},
         {"added s2-1 (Manual Edit)", "removed s1-2 (Manual Edit)"}},
        {"the same places of another routing type are another route", {RouteBuilder(1, 2, "shortest")},
         {RouteBuilder(1, 2, "toll")}, {"added t1-2 (Manual Edit)", "removed s1-2 (Manual Edit)"}},
        {"the note alone", {RouteBuilder(1, 2).miles(4, "CA", 50).note("old")},
         {RouteBuilder(1, 2).miles(4, "CA", 50).note("new")}, {"changed s1-2 note"}},
        {"shares moved between jurisdictions, the same total",
         {RouteBuilder(1, 2).miles(37, "OR", 98).miles(47, "WA", 1724)},
         {RouteBuilder(1, 2).miles(37, "OR", 100).miles(47, "WA", 1722)}, {"changed s1-2 jurisdictions"}},
        {"miles moved to a jurisdiction the route did not cross",
         {RouteBuilder(1, 2).miles(37, "OR", 98).miles(47, "WA", 1724)},
         {RouteBuilder(1, 2).miles(12, "ID", 98).miles(47, "WA", 1724)}, {"changed s1-2 jurisdictions"}},
        {"a renamed code is the table's change, not the route's", {RouteBuilder(1, 2).miles(59, "PQ", 30)},
         {RouteBuilder(1, 2).miles(59, "QC", 30)}, {}},
        {"no mileage record in the older release",
         {RouteBuilder(1, 2).no_mileage_record()}, {RouteBuilder(1, 2).miles(9, "FL", 12)},
         {"changed s1-2 miles jurisdictions"}},
        {"no mileage record in the newer release against a record of no miles",
         {RouteBuilder(1, 2)}, {RouteBuilder(1, 2).no_mileage_record()}, {"changed s1-2 miles"}},
        {"no mileage record in both", {RouteBuilder(1, 2).no_mileage_record()},
         {RouteBuilder(1, 2).no_mileage_record()}, {}},
        {"a repeated route: the first matches the first, in both orders",
         {RouteBuilder(1, 2).note("x"), RouteBuilder(1, 2).note("y")},
         {RouteBuilder(1, 2).note("y"), RouteBuilder(1, 2).note("x")},
         {"changed s1-2 note", "changed s1-2 note"}},
        {"a repeated route matched in order makes no change",
         {RouteBuilder(1, 2).note("x"), RouteBuilder(3, 4), RouteBuilder(1, 2).note("y")},
         {RouteBuilder(1, 2).note("x"), RouteBuilder(1, 2).note("y"), RouteBuilder(3, 4)}, {}},
        {"a repeat more in the newer list is added",
         {RouteBuilder(1, 2).note("x")}, {RouteBuilder(1, 2).note("x"), RouteBuilder(1, 2).note("x")},
         {"added s1-2 (x)"}},
        {"a repeat fewer in the newer list: the older list's last is removed",
         {RouteBuilder(1, 2).note("x"), RouteBuilder(1, 2).note("y")}, {RouteBuilder(1, 2).note("x")},
         {"removed s1-2 (y)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RouteChange> changes = release_changes(c.newer, c.older);
        // The summaries written by hand check the rules without the model, so an error shared by
        // the model and the comparison still shows. The model then checks what a summary leaves
        // out, such as the old and new values.
        EXPECT_EQ(summaries(changes), c.expected);
        expect_same_changes(changes, model_changes(c.newer, c.older));
    }
}

// Lists that repeat a few routes many times, shuffled apart: the streaming
// comparison's queues against the model's plain search.
TEST(ReleaseChangesTest, ShuffledListsOfRepeatedRoutesAgreeWithTheModel)
{
    // A fixed seed gives the same sequence of numbers on each run, so a failing round can be run
    // again. The round's number in the trace says which one it was.
    std::mt19937 random(20241201);
    auto some_list = [&](std::size_t length) {
        Routes routes;
        for (std::size_t i = 0; i < length; ++i) {
            // Places 1 to 3, each going to the next number, with two routing types make six
            // identities. Lists of up to 11 routes therefore repeat some of them often, which is
            // what puts the matching of repeats to work.
            auto place = static_cast<std::int32_t>(random() % 3 + 1);
            RouteBuilder route(place, place + 1, random() % 2 ? "shortest" : "toll");
            route.note(random() % 3 == 0 ? "x" : "y");
            // Small ranges for the note, the number and the tenths make equal pairs likely too, so
            // rounds also cover matches that must give no change.
            if (random() % 4 == 0)
                route.no_mileage_record();
            else
                route.miles(static_cast<std::int32_t>(random() % 3), "AL", static_cast<std::int32_t>(random() % 3 + 1));
            routes.push_back(route);
        }
        return routes;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Lengths run from 0 to 11, so an empty list on either side can come up.
        Routes older = some_list(random() % 12);
        Routes newer = some_list(random() % 12);
        // The comparison is given the whole older list at the start and then the newer routes one
        // at a time, in their order. compare_next returns nothing for an unchanged route, and
        // removed() is asked only after the last newer route, when no older one can still find its
        // match.
        ReleaseComparison comparison(older);
        std::vector<RouteChange> streamed;
        for (const ComparedRoute& route : newer)
            if (std::optional<RouteChange> change = comparison.compare_next(route))
                streamed.push_back(*change);
        for (RouteChange& change : comparison.removed())
            streamed.push_back(change);
        expect_same_changes(streamed, model_changes(newer, older));
    }
}

// A route made from what the report printed: UTF-8 names without their
// padding, the note as stored, and only the positive mileages.
TEST(ReleaseChangesTest, ARouteIsMadeFromWhatTheReportPrinted)
{
    JurisdictionCodes codes{};
    std::strcpy(codes[0], "AL");
    std::strcpy(codes[5], "CO ");
    std::strcpy(codes[9], "FL");
    ReportedRoute reported;
    reported.entry = {34, 6, 2};
    std::strcpy(reported.origin_name, "Jacksonville, FL   ");
    // The literal is split because a hex escape takes in every hex digit after it, and the "a" of
    // "al" is one. The byte must come out as the UTF-8 é. The leading space stays, since only
    // trailing padding is cut.
    std::strcpy(reported.destination_name, " Montr\x82" "al");
    reported.note = "Gulf \"coast\" route  ";
    reported.codes = &codes;
    // Of the four mileages set, the zero at 5 and the negative one at 7 must not become shares.
    // The total given below is the sum of the other two: 661 + 3675 = 4336.
    reported.mileage_record.mileage[0] = 661;
    reported.mileage_record.mileage[5] = 0;
    reported.mileage_record.mileage[7] = -120;
    reported.mileage_record.mileage[9] = 3675;
    // Points into the same object, so a copy of this route would still point at the original's
    // record.
    reported.mileage = &reported.mileage_record;
    reported.total = 4336;

    ComparedRoute route = compared_route(ROUTING_TYPES[1], reported);
    EXPECT_EQ(route.identity, (RouteIdentity{"practical", 34, 6}));
    EXPECT_EQ(route.origin_name, "Jacksonville, FL");
    EXPECT_EQ(route.destination_name, " Montréal");
    EXPECT_EQ(route.note, "Gulf \"coast\" route  ");
    EXPECT_TRUE(route.has_mileage_record);
    EXPECT_EQ(route.total, 4336);
    EXPECT_EQ(route.jurisdictions, (std::vector<JurisdictionMiles>{{0, "AL", 661}, {9, "FL", 3675}}));

    // Only the pointer is cleared: the record's numbers and the total of 4336 are still there. The
    // route must come out with total 0 and no shares, so the pointer alone decides whether there
    // is a record.
    reported.mileage = nullptr;
    ComparedRoute without = compared_route(ROUTING_TYPES[3], reported);
    EXPECT_EQ(without.identity, (RouteIdentity{"toll", 34, 6}));
    EXPECT_FALSE(without.has_mileage_record);
    EXPECT_EQ(without.total, 0);
    EXPECT_TRUE(without.jurisdictions.empty());
}

// Standard output into a file of the test's own, in LF line ends as the
// data formats write.
class ChangeFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        capture = ::open((directory.path() / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(capture, 0);
        // The redirection belongs to the process's standard output stream and not to this fixture,
        // so it would outlast the test if TearDown did not undo it.
        set_stream_descriptor(TextStream::standard_output, capture);
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    }
    void TearDown() override
    {
        // The stream is pointed back to the real standard output before the file is closed, so
        // that it is not left on a closed descriptor.
        set_stream_descriptor(TextStream::standard_output, STDOUT_FILENO);
        set_stream_line_end(TextStream::standard_output, LineEnd::cr_lf);
        ::close(capture);
    }

    // Returns just the bytes of this call, so a test may call it several times. Its checks are the
    // non-fatal kind because the fatal ones need a function that returns void.
    std::string written(ChangeFormat format, const std::vector<RouteChange>& changes)
    {
        EXPECT_EQ(::ftruncate(capture, 0), 0);
        // Truncating does not move the file offset. Without this, a second call would write at the
        // end of the first one's text and leave a gap of zero bytes before it.
        EXPECT_EQ(::lseek(capture, 0, SEEK_SET), 0);
        write_changes(format, changes);
        // The file is read back by name, so whatever the stream still holds has to be written out
        // first.
        EXPECT_TRUE(stream_flush(TextStream::standard_output));
        return directory.read("stdout.txt");
    }

    // Outlives TearDown, so the captured file is closed before its directory goes.
    TempDirectory directory;
    int capture = -1;
};

// Three changes: a renamed place whose shares, total and note changed (the
// note quoting and escaping), an added route, and a removed one without a
// mileage record.
std::vector<RouteChange> three_changes()
{
    Routes older = {
        RouteBuilder(18, 17, "practical").origin_name("Seattle, WA").destination_name("Portland, OR")
            .miles(37, "OR", 98).miles(47, "WA", 1724).note("I-5 \"through\" Tacoma"),
        RouteBuilder(35, 36, "practical").origin_name("Toronto, ON").destination_name("Montreal, PQ")
            .no_mileage_record().note("C:\\route"),
    };
    // Against the older list, the first route matches and has changed: its total goes from 98 +
    // 1724 = 1822 to 5 + 1702 = 1707, OR goes and ID comes. The second is new, and Toronto to
    // Montreal is left without a match.
    Routes newer = {
        RouteBuilder(18, 17, "practical").origin_name("Seattle-Tacoma, WA").destination_name("Portland, OR")
            .miles(12, "ID", 5).miles(47, "WA", 1702).note("I-5, HOV lanes"),
        RouteBuilder(19, 20, "practical").origin_name("Spokane, WA").destination_name("Boise, ID")
            .miles(12, "ID", 3310).miles(47, "WA", 120).note("US-95"),
    };
    return release_changes(newer, older);
}

TEST_F(ChangeFormatsTest, TextIsOneLineAChangeAndTheCounts)
{
    // Old and new shares are merged by number, here ID 12, OR 37, WA 47, with "none" on the side
    // that lacks one. The unchanged destination is not listed. Kinds are padded to one width, and
    // quotes inside a note stand as they are, since this format is for reading and not for
    // parsing.
    EXPECT_EQ(written(ChangeFormat::text, three_changes()),
              "changed Seattle-Tacoma, WA  to  Portland, OR: origin \"Seattle, WA\" → \"Seattle-Tacoma, WA\"; "
              "miles 182.2 → 170.7; ID none → 0.5; OR 9.8 → none; WA 172.4 → 170.2; "
              "note \"I-5 \"through\" Tacoma\" → \"I-5, HOV lanes\"\n"
              "added   Spokane, WA  to  Boise, ID: 343.0 miles\n"
              "removed Toronto, ON  to  Montreal, PQ: no mileage record\n"
              "3 changes: 1 added, 1 removed, 1 changed\n");
    // Even an empty list has its line of counts, while json below writes nothing for it.
    EXPECT_EQ(written(ChangeFormat::text, {}), "0 changes: 0 added, 0 removed, 0 changed\n");
    // A renamed destination whose mileage record went.
    std::vector<RouteChange> one =
        release_changes({RouteBuilder(1, 2).destination_name("Ottawa, ON").no_mileage_record()},
                        {RouteBuilder(1, 2).destination_name("Bytown, ON").miles(0, "AL", 5)});
    // The newer list is the first argument, so Bytown is the old name. A single change reads "1
    // change", without the plural.
    EXPECT_EQ(written(ChangeFormat::text, one),
              "changed Place 1  to  Ottawa, ON: destination \"Bytown, ON\" → \"Ottawa, ON\"; "
              "miles 0.5 → none; AL 0.5 → none\n"
              "1 change: 0 added, 0 removed, 1 changed\n");
}

TEST_F(ChangeFormatsTest, CsvIsAHeaderAndARowAChangeWithEveryFieldOldAndNew)
{
    // A changed row fills both sides even where they agree, as with Portland twice. An added row
    // leaves the old side empty and a removed row the new one. Fields with a comma or quote are
    // quoted and inner quotes doubled; a backslash needs neither. Shares are joined by semicolons,
    // so they stay in one unquoted field.
    EXPECT_EQ(written(ChangeFormat::csv, three_changes()),
              "change,routing_type,origin_place,origin_name,destination_place,destination_name,"
              "old_origin_name,new_origin_name,old_destination_name,new_destination_name,"
              "old_miles,new_miles,old_note,new_note,old_jurisdictions,new_jurisdictions\n"
              "changed,practical,18,\"Seattle-Tacoma, WA\",17,\"Portland, OR\","
              "\"Seattle, WA\",\"Seattle-Tacoma, WA\",\"Portland, OR\",\"Portland, OR\","
              "182.2,170.7,\"I-5 \"\"through\"\" Tacoma\",\"I-5, HOV lanes\",OR:9.8; WA:172.4,ID:0.5; WA:170.2\n"
              "added,practical,19,\"Spokane, WA\",20,\"Boise, ID\",,\"Spokane, WA\",,\"Boise, ID\",,343.0,,US-95,,"
              "ID:331.0; WA:12.0\n"
              "removed,practical,35,\"Toronto, ON\",36,\"Montreal, PQ\",\"Toronto, ON\",,\"Montreal, PQ\",,,,"
              "C:\\route,,,\n");
    // The header is written even without changes, so a reader still finds the columns.
    EXPECT_EQ(written(ChangeFormat::csv, {}),
              "change,routing_type,origin_place,origin_name,destination_place,destination_name,"
              "old_origin_name,new_origin_name,old_destination_name,new_destination_name,"
              "old_miles,new_miles,old_note,new_note,old_jurisdictions,new_jurisdictions\n");
}

TEST_F(ChangeFormatsTest, JsonIsALineAChangeWithTheOldAndTheNewRoute)
{
    // The names at the top of each object are those of the route that stands now, or of the older
    // one if it was removed. A missing side is null, while a route without a mileage record keeps
    // its object, with null miles and an empty list of shares. Line ends are separate literals
    // because a raw string would keep the backslash and the n as two characters.
    EXPECT_EQ(written(ChangeFormat::json, three_changes()),
              R"({"change":"changed","routing_type":"practical","origin":{"place":18,"name":"Seattle-Tacoma, WA"},)"
              R"("destination":{"place":17,"name":"Portland, OR"},)"
              R"("old":{"origin_name":"Seattle, WA","destination_name":"Portland, OR","miles":182.2,)"
              R"("note":"I-5 \"through\" Tacoma","jurisdictions":[{"number":37,"code":"OR","miles":9.8},)"
              R"({"number":47,"code":"WA","miles":172.4}]},)"
              R"("new":{"origin_name":"Seattle-Tacoma, WA","destination_name":"Portland, OR","miles":170.7,)"
              R"("note":"I-5, HOV lanes","jurisdictions":[{"number":12,"code":"ID","miles":0.5},)"
              R"({"number":47,"code":"WA","miles":170.2}]}})"
              "\n"
              R"({"change":"added","routing_type":"practical","origin":{"place":19,"name":"Spokane, WA"},)"
              R"("destination":{"place":20,"name":"Boise, ID"},"old":null,)"
              R"("new":{"origin_name":"Spokane, WA","destination_name":"Boise, ID","miles":343.0,"note":"US-95",)"
              R"("jurisdictions":[{"number":12,"code":"ID","miles":331.0},{"number":47,"code":"WA","miles":12.0}]}})"
              "\n"
              R"({"change":"removed","routing_type":"practical","origin":{"place":35,"name":"Toronto, ON"},)"
              R"("destination":{"place":36,"name":"Montreal, PQ"},)"
              R"("old":{"origin_name":"Toronto, ON","destination_name":"Montreal, PQ","miles":null,)"
              R"("note":"C:\\route","jurisdictions":[]},"new":null})"
              "\n");
    EXPECT_EQ(written(ChangeFormat::json, {}), "");
}

// Text that a hand-made route holds against its rules (a raw line break or
// control byte) still cannot break a csv row or a json line.
TEST_F(ChangeFormatsTest, RawControlBytesCannotBreakARecord)
{
    // The builder puts the text straight into the route, so nothing on the way could have changed
    // these bytes. With an empty older list the route is an added one.
    std::vector<RouteChange> changes = release_changes({RouteBuilder(1, 2).note("two\nlines\x01")}, {});
    EXPECT_EQ(written(ChangeFormat::json, changes),
              R"({"change":"added","routing_type":"shortest","origin":{"place":1,"name":"Place 1"},)"
              R"("destination":{"place":2,"name":"Place 2"},"old":null,"new":{"origin_name":"Place 1",)"
              R"("destination_name":"Place 2","miles":0.0,"note":"two\u000alines\u0001","jurisdictions":[]}})"
              "\n");
    std::string csv = written(ChangeFormat::csv, changes);
    // Csv has no escape for these bytes and keeps them raw, but the quotes around the field make
    // the line break part of its value. The two commas after it are the empty old and new shares
    // that end the row.
    EXPECT_NE(csv.find(",\"two\nlines\x01\",,\n"), std::string::npos) << csv;
}

} // namespace

} // namespace kartovia
