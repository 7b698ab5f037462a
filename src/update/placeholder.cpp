// Replaced as soon as this module has sources of its own.
namespace plexor { int update_placeholder = 0; }
