# The quick mission of theatre 1 (and its default quick template): the
# player's trainer stands cold on a friendly airfield, a pair of enemy
# twins patrols 3000 m from it. Statements have no spaces outside
# parentheses.

blocks_set;player;trainer(scg\1\blocks\quick_player.Group);
blocks_set;enemy;twins(scg\1\blocks\quick_enemy.Group);

phase;player;random();player;random_pos;
phase;enemy|1;random_at_range(player,3000,90);enemy;

check;player;coalition(f);

tlink;player(out_1);enemy|1(in_1);
action;enemy|1();set(AILevel,3);if($playerrank>1);
