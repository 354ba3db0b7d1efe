// Shared definitions of the sample scripts.
#define STEP 1
