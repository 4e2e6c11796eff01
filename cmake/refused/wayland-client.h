// Refused above the back ends: only a back end talks to the window system.
#error "<wayland-client.h> is the window system's, which only a back end (platform/qt) may include"
