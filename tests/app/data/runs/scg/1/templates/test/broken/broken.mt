# A quick mission template that does not read: the call of its phase's
# generation is not closed.

blocks_set;player;trainer(scg\1\blocks\quick_player.Group);
phase;player;random(;player;random_pos;
