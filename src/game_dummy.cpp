// Keeps the game library non-empty while subsystems are added.
namespace game_dummy { int placeholder = 0; }
