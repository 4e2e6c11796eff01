/* A Linux helper for the Windows tests, started by them under Wine (which runs
 * Unix programs too): writes the X server's current cursor as "width height
 * xhot yhot" into the file named by its argument, so a test can see what the
 * user sees while its own process is blocked in a call. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 1;
  FILE* out = fopen(argv[1], "w");
  if (!out) return 1;
  fprintf(out, "%d %d %d %d\n", image->width, image->height, image->xhot, image->yhot);
  fclose(out);
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
