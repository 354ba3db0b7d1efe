# The quick mission of theatre 1 (and its default quick template): the
# player's fighter stands cold on a friendly airfield beside a flight of
# four friendly fighters; two enemy flights of four, bombers and their
# escort, run on their airfields; the bombers and the escort are sent at a
# friendly depot guarded by four anti-aircraft pits, the friendly flight
# to intercept them short of it; an enemy supply column drives on a road,
# an enemy goods train runs on a line and an enemy steamer sails along the
# coast; when its task's time is up, each flight goes home and lands,
# the escort with the bombers it covers.
# Statements have no spaces outside parentheses.

blocks_set;player;trainer(scg\1\blocks\quick_player.Group);
blocks_set;interceptors;fighters(scg\1\blocks\quick_interceptors.Group);
blocks_set;bombers;bombers(scg\1\blocks\quick_bombers.Group);
blocks_set;escort;fighters(scg\1\blocks\quick_escort.Group);
blocks_set;depot;depot(scg\1\blocks\quick_depot.Group);
blocks_set;column;column(scg\1\blocks\quick_column.Group);
blocks_set;train;train(scg\1\blocks\quick_train.Group);
blocks_set;ship;ship(scg\1\blocks\quick_ship.Group);

phase;player;random();player;
phase;interceptors;at(player);interceptors;
phase;bombers;random();bombers;
phase;escort;random();escort;
phase;depot;random();depot;
phase;column;random();column;
phase;train;random();train;
phase;ship;random();ship;

check;player;coalition(f);
check;player;location_type(Airfield);
check;bombers;coalition(e);
check;bombers;location_type(Airfield);
check;bombers;free();
check;escort;coalition(e);
check;escort;location_type(Airfield);
check;escort;free();
check;depot;coalition(f);
check;depot;location_type(GroundObjective,SupplyDump);
check;column;location_type(GroundObjective,Transport);
check;train;location_type(GroundObjective,Train);
check;ship;location_type(GroundObjective,Ship);

tlink;bombers(out_1);depot(in_1);
olink;depot(out_1);bombers(in_1);
tlink;interceptors(out_1);depot(in_2);
olink;depot(out_2);interceptors(in_1);
tlink;escort(out_1);depot(in_3);
olink;depot(out_3);escort(in_1);
tlink;depot(out_4);bombers(in_2);
tlink;depot(out_5);interceptors(in_2);
tlink;depot(out_6);escort(in_2);
action;bombers();set(AILevel,3);if($playerrank>1);
action;escort();set(AILevel,3);if($playerrank>1);
