/* The report's job done the plain way, in C, as the check of the limit's
 * speed: if report-limit is not faster than this, it is no limit.
 *   report-plain-c [--capitals] s|p|n|t     run in the data set's directory
 *
 * Each of the five files is read whole with read(2) into a buffer of its
 * length (fstat); the report's dos output is composed in one buffer, grown
 * when a route might not fit, and written with one loop of write(2) at the
 * end. Its output is the report's bytes on every whole data set. What it
 * cannot print it refuses, as the other yardsticks do: status 2 for a bad
 * command line, 3 for a set without a place index, a mileage file, a
 * jurisdiction table of 63 codes or a mileage record that a route needs.
 * A missing note file or note record gives "Manual Edit"; a name past the
 * end of the place index is what of it the file holds. */

#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
    ENTRY = 12,
    NAME = 22,
    CODE = 3,
    STATES = 63,
    MILES = 4 * STATES,
    NOTE = 64,
    LAST_PLACE = 159998,
    BAD_COMMAND_LINE = 2,
    NOT_A_WHOLE_SET = 3
};

/* The most one route can add to the output: two names, the separator and a
 * total of 63 times the largest mileage; the note; 63 jurisdiction lines of
 * the largest mileage; the empty line. */
enum { ROUTE_MOST = (NAME + 6 + NAME + 1 + 12 + 1 + 1 + 8) + (NOTE + 2) + STATES * (6 + CODE + 1 + 9 + 2 + 2) + 2 };

struct whole_file {
    unsigned char *bytes;
    size_t size;
};

struct output {
    char *start;
    size_t used;
    size_t room;
};

static const char *program = "report-plain-c";

static int refuse(const char *what, const char *name)
{
    fprintf(stderr, "%s: %s %s; a benchmark set has every file and record\n", program, what, name);
    return NOT_A_WHOLE_SET;
}

/* 1 with the file's bytes, 0 when it cannot be opened or read. A file that
 * shrinks while it is read is taken as far as it went. */
static int read_file(const char *name, struct whole_file *file)
{
    struct stat status;
    size_t got = 0;
    int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    if (fstat(descriptor, &status) != 0 || status.st_size < 0) {
        close(descriptor);
        return 0;
    }
    file->bytes = malloc((size_t)status.st_size + 1);
    if (file->bytes == NULL) {
        close(descriptor);
        return 0;
    }
    while (got < (size_t)status.st_size) {
        ssize_t count = read(descriptor, file->bytes + got, (size_t)status.st_size - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            close(descriptor);
            free(file->bytes);
            return 0;
        }
        if (count == 0)
            break;
        got += (size_t)count;
    }
    close(descriptor);
    file->size = got;
    return 1;
}

static int32_t le32(const unsigned char *at)
{
    uint32_t value = (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
    return (int32_t)value;
}

static int make_room(struct output *out)
{
    if (out->room - out->used >= ROUTE_MOST)
        return 1;
    size_t room = out->room * 2 + ROUTE_MOST;
    char *grown = realloc(out->start, room);
    if (grown == NULL)
        return 0;
    out->start = grown;
    out->room = room;
    return 1;
}

static char *put(char *at, const char *text, size_t length)
{
    memcpy(at, text, length);
    return at + length;
}

/* tenths as "%5llu.%llu": the miles right-aligned in five columns. */
static char *put_miles(char *at, uint64_t tenths)
{
    char digits[24];
    char *first = digits + sizeof digits;
    uint64_t miles = tenths / 10;
    do {
        *--first = (char)('0' + miles % 10);
        miles /= 10;
    } while (miles != 0);
    size_t count = (size_t)(digits + sizeof digits - first);
    for (; count < 5; ++count)
        *at++ = ' ';
    at = put(at, first, (size_t)(digits + sizeof digits - first));
    *at++ = '.';
    *at++ = (char)('0' + tenths % 10);
    return at;
}

/* Place number place's name as a text-mode read gives it: carriage returns
 * left out, a Ctrl-Z ending it, the text ending at a NUL; a record cut by
 * the end of the file gives what is there. */
static char *put_place(char *at, const struct whole_file *places, int32_t place)
{
    size_t offset = (size_t)(place - 1) * NAME;
    if (offset >= places->size)
        return at;
    size_t length = places->size - offset < NAME ? places->size - offset : NAME;
    const unsigned char *name = places->bytes + offset;
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = name[i];
        if (byte == 0 || byte == 0x1A)
            break;
        if (byte != '\r')
            *at++ = (char)byte;
    }
    return at;
}

static const unsigned char *record_of(const struct whole_file *file, int32_t number, size_t size)
{
    if (number < 1 || (uint64_t)number * size > file->size)
        return NULL;
    return file->bytes + (size_t)(number - 1) * size;
}

static int write_all(const struct output *out)
{
    size_t done = 0;
    while (done < out->used) {
        ssize_t count = write(STDOUT_FILENO, out->start + done, out->used - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return 1;
        done += (size_t)count;
    }
    return 0;
}

static char *route(char *at, const unsigned char *entry, const struct whole_file *places, const char *codes,
                   const unsigned char *miles, const struct whole_file *notes)
{
    uint64_t total = 0;
    for (int j = 0; j < STATES; ++j) {
        int32_t tenths = le32(miles + 4 * j);
        if (tenths > 0)
            total += (uint64_t)tenths;
    }
    at = put_place(at, places, le32(entry));
    at = put(at, "  to  ", 6);
    at = put_place(at, places, le32(entry + 4));
    *at++ = ' ';
    at = put_miles(at, total);
    at = put(at, " miles\r\n", 8);

    const unsigned char *note = record_of(notes, le32(entry + 8), NOTE);
    if (note == NULL) {
        at = put(at, "Manual Edit", 11);
    } else {
        size_t length = 0;
        while (length < NOTE && note[length] != 0)
            ++length;
        at = put(at, (const char *)note, length);
    }
    at = put(at, "\r\n", 2);

    for (int j = 0; j < STATES; ++j) {
        int32_t tenths = le32(miles + 4 * j);
        if (tenths <= 0)
            continue;
        const char *code = codes + CODE * j;
        size_t length = code[0] == 0 ? 0 : code[1] == 0 ? 1 : code[2] == 0 ? 2 : 3;
        at = put(at, "         ", 6 + CODE - length);
        at = put(at, code, length);
        *at++ = ':';
        at = put_miles(at, (uint64_t)tenths);
        at = put(at, "\r\n", 2);
    }
    return put(at, "\r\n", 2);
}

/* name as the set stores it: as spelled, or in capitals. */
static void stored(char *name, const char *spelled, int capitals)
{
    size_t i = 0;
    for (; spelled[i] != 0; ++i)
        name[i] = capitals && spelled[i] >= 'a' && spelled[i] <= 'z' ? (char)(spelled[i] - 'a' + 'A') : spelled[i];
    name[i] = 0;
}

int main(int argc, char *argv[])
{
    static const char *const SETS[] = {"SMORSHO", "PMORPRA", "NMORNAT", "TMORTOL"};
    int capitals = argc == 3 && strcmp(argv[1], "--capitals") == 0;
    const char *base = NULL;
    if (argc == 2 || capitals) {
        char letter = argv[argc - 1][0];
        if (letter >= 'a' && letter <= 'z')
            letter = (char)(letter - 'a' + 'A');
        for (size_t i = 0; i < sizeof SETS / sizeof SETS[0] && letter != 0; ++i)
            if (SETS[i][0] == letter)
                base = SETS[i] + 1;
    }
    if (base == NULL) {
        fprintf(stderr, "usage: %s [--capitals] s|p|n|t\n", program);
        return BAD_COMMAND_LINE;
    }

    char names[5][16];
    const char *const SPELLED[5] = {"geocode.alp", "geocode.sta", ".evl", ".esm", ".ert"};
    for (int i = 0; i < 5; ++i) {
        char spelled[16] = "";
        if (i >= 2)
            strcat(strcpy(spelled, base), SPELLED[i]);
        else
            strcpy(spelled, SPELLED[i]);
        stored(names[i], spelled, capitals);
    }
    /* Static, so that what they hold stays reachable to the end: the
     * program frees nothing, and a leak check must not call that a leak. */
    static struct whole_file places, codes, list, miles, notes;
    if (!read_file(names[0], &places))
        return refuse("no", names[0]);
    if (!read_file(names[1], &codes) || codes.size < (size_t)CODE * STATES)
        return refuse("no whole", names[1]);
    int have_list = read_file(names[2], &list) && list.size > 0;
    if (!read_file(names[3], &miles))
        return refuse("no", names[3]);
    if (!read_file(names[4], &notes))
        notes.size = 0;

    static struct output out;
    size_t entries = list.size / ENTRY;
    out.room = 64 + entries * 320;
    out.start = malloc(out.room);
    if (out.start == NULL)
        return 1;
    char *at = out.start;
    at = put(at, "File is ", 8);
    at = put(at, base, 6);
    at = put(at, ".evl\r\n", 6);
    if (!have_list)
        at = put(at, "Unable to open input files\r\n", 28);
    for (size_t i = 0; have_list && i < entries; ++i) {
        const unsigned char *entry = list.bytes + i * ENTRY;
        int32_t origin = le32(entry), destination = le32(entry + 4);
        if (origin < 1 || destination < 1 || origin > LAST_PLACE || destination > LAST_PLACE)
            continue;
        const unsigned char *record = record_of(&miles, le32(entry + 8), MILES);
        if (record == NULL) {
            char number[16];
            snprintf(number, sizeof number, "%ld", (long)le32(entry + 8));
            return refuse("no mileage record", number);
        }
        out.used = (size_t)(at - out.start);
        if (!make_room(&out))
            return 1;
        at = route(out.start + out.used, entry, &places, (const char *)codes.bytes, record, &notes);
    }
    out.used = (size_t)(at - out.start);
    return write_all(&out);
}
