// Mini-game benchmarks: the ring game, the mining bar, the fish exchange
// window and the mine. Each area's benchmarks lie in a file of their own under
// bench/minigames/; this file only names the program.
