# A small template: a convoy with two escorts and a target area.
# Statements have no spaces outside parentheses.

blocks_set;trucks;convoy_a(blocks\convoy_a.Group);convoy_b(blocks\!x12000z34000.Group);
blocks_set;fighters;pair(blocks\fighters_pair.Group);
blocks_set;targets;bridge(blocks\!x500z900.Group);

phase;convoy;random_in_radius(5000, 20000);trucks;
phase;escort|1;near(convoy, 2000);fighters;in_1;
phase;escort|2;near(convoy, 2500);fighters;in_2;
phase;target;at(bridge);trucks;in_1;targets;

check;convoy;coalition($enemy_coalition);
check;escort|1;in_radius(convoy,3000);
check;target;location_type(bridge);

tlink;convoy(out_1);escort|1(in_1);
tlink;convoy(out_2);escort|2(in_1);
olink;escort|1(out_1);target(in_1,in_2);

unlink_nonplayer_input;escort|2(in_1);

case;both(escort|1,escort|2);
case;one(escort|1);
switch;1;0;0;escorts(both,one);

action;convoy(Truck,Model);set_model(trucks_axis);if($year>1941);
action;escort|1(Plane);import_rules(fighter_skills);

gui_helper;
phase;never;random(1);trucks;
