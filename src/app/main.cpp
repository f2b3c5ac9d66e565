// Entry point; the start-up order lives in the application object.
#include <cstdio>

int main() {
  std::fprintf(stderr, "torvane: the game shell is being assembled\n");
  return 1;
}
