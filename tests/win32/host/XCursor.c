/* A Linux helper for the Windows tests, started by them under Wine (which runs
 * Unix programs too): writes the X server's current cursor as "width height
 * xhot yhot digest name" into the file named by its argument, so a test can see
 * what the user sees while its own process is blocked in a call. The digest
 * (FNV-1a over the ARGB pixels) tells two pictures of one size apart; the name is a theme's ("-" for
 * none). */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <stdint.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  /* Names come with version 2 of the extension. */
  int major = 2, minor = 0;
  if (!XFixesQueryVersion(display, &major, &minor)) return 1;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 1;
  uint32_t digest = 2166136261u;
  for (long i = 0; i < (long)image->width * image->height; ++i) {
    const uint32_t pixel = (uint32_t)image->pixels[i];
    for (int shift = 0; shift < 32; shift += 8) digest = (digest ^ ((pixel >> shift) & 0xFF)) * 16777619u;
  }
  FILE* out = fopen(argv[1], "w");
  if (!out) return 1;
  fprintf(out, "%d %d %d %d %lu %s\n", image->width, image->height, image->xhot, image->yhot, (unsigned long)digest,
          image->name && *image->name ? image->name : "-");
  fclose(out);
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
