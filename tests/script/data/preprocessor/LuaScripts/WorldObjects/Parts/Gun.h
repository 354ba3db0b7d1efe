/* Gives including sources a plain macro and one with a parameter. */
#define GUN_CALIBER 75
/* SHOTS(3) expands to 3 * 2. */
#define SHOTS(n) n * 2
