#include "platform/core/Print.h"

// The process entry with its window and module loop comes with the
// application shell; until then the program only confirms that it is built.
int main()
{
    CGPrintf("game: built; the process entry and the game loop are not part of this build yet\n");
    return 0;
}
