/* Gives sources that include it the macro KNOTS, replaced by 2. */
#define KNOTS 2
