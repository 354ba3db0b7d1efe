/* Gives sources that include it the macro LIMIT, replaced by 100. */
#define LIMIT 100
