namespace plexor { int gui_placeholder = 0; }
