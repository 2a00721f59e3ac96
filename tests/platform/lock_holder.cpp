// Takes the lock of the lock file PATH, writes "held" into it and waits to be ended, for the
// test of a holder that dies with the lock.
//   tresmon_lock_holder PATH
#include <chrono>
#include <string>
#include <thread>

#include "platform/CreatePlatform.h"

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    auto platform = platform::CreatePlatform();
    std::string reason;
    auto lock = platform->lockFile(argv[1], 10000, reason);
    if (!lock || !lock->setContents("held")) return 1;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
