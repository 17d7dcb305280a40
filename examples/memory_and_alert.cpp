// memory-and-alert: the memory check as a program's first act, ending the
// program on a shortage, then the alert with sound asked for.

#include "kartovia/alerts/alert.hpp"
#include "kartovia/alerts/memory_check.hpp"
#include "kartovia/platform/dos_process.hpp"

#include <cstdint>

using namespace kartovia;

int main()
{
    on_memory_shortage = [](std::int16_t code) { dos_exit(code); };
    check_memory(0);   // nonzero: the "available" figure counts 20,000 bytes less

    beep_duration = 200;   // ms; 0 keeps the alert silent
    beep_frequency = 880;  // Hz; 0 rings the console bell on standard error
    alert_beep();          // 1 ms pause, 200 ms tone, silence
    return 0;
}
