// Replaced as soon as this module has sources of its own.
namespace plexor { int compiler_placeholder = 0; }
