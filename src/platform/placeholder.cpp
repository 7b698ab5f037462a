// Replaced as soon as this module has sources of its own.
namespace plexor { int platform_placeholder = 0; }
