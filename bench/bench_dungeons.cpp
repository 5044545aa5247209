// Dungeon benchmarks: the arena, the bosses' rankings and the chapter
// challenge's map. Each area's benchmarks lie in a file of their own under
// bench/dungeons/; this file only names the program.
