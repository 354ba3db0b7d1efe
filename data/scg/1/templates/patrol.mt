# A patrol over the front: the player's flight meets an enemy flight.
# Statements have no spaces outside parentheses.

blocks_set;flights;pair(blocks\flight_pair.Group);

phase;patrol;random_in_radius(5000, 20000);flights;
phase;enemy|1;near(patrol, 3000);flights;in_1;

check;patrol;coalition($playercountryid);

tlink;patrol(out_1);enemy|1(in_1);
action;enemy|1(Plane);import_rules(flight_skills);
