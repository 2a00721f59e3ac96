#pragma once

namespace platform {

// Gives the pages of freed heap memory back to the system: after a load, whose temporary
// copies were as large as the file, so the program's resident size is what it keeps.
void ReturnFreedMemory();

}  // namespace platform
