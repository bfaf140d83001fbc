// Placeholder until the host layer has sources.
namespace host_dummy { int placeholder = 0; }
