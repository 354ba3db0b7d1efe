# A patrol over the front: the player's flight takes off from a friendly
# airfield and meets an enemy flight 3000 m ahead of it.
# Statements have no spaces outside parentheses.

blocks_set;flights;pair(scg\1\blocks\flight_pair.Group);

phase;patrol;random();flights;random_pos;
phase;enemy|1;random_at_range(patrol,3000,90);flights;in_1;

check;patrol;coalition(f);
check;patrol;location_type(Airfield);

tlink;patrol(out_1);enemy|1(in_1);
action;enemy|1(Plane);import_rules(flight_skills);
