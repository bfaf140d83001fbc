// Keeps the game library non-empty whatever its source list holds.
namespace game_dummy { int placeholder = 0; }
