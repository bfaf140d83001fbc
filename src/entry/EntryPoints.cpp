// Exported entry points of the library (added with the host layer).
namespace entry_dummy { int placeholder = 0; }
