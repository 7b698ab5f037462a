// Replaced as soon as this module has sources of its own.
namespace plexor { int eds_placeholder = 0; }
