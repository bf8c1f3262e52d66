// The file viewer on a large DOS text file: opening it (first page drawn),
// PgDn page by page to the end, Ctrl-PgDn, and a search for the text of the
// last line, beside grep -iF for the same text in the same run (alternating).
//   viewer_bench [directory] [megabytes]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/video.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/viewer.h"

// Handed to grep when it is spawned, so that it runs under the same locale variables that main
// reports.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Takes a copy, since sorting would disturb the caller's order. The list must not be empty; with
// the odd counts used here, 21 and 5, the element at size / 2 is the true middle.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const char* kLast = "Laatste regel: einde van het bestand";

// Lines of 40 to 90 characters with CR LF, as an export or a report gives
// them; the last line is the only one with its text.
void WriteFile(const std::string& path, long bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::exit(1);
  static const char* names[] = {"Jansen", "de Vries", "van den Berg", "Bakker", "Visser"};
  static const char* places[] = {"Amsterdam", "Utrecht", "Groningen", "Eindhoven", "Zwolle"};
  char line[160];
  // The loop stops after the line that reaches the requested size, so the file ends up slightly
  // larger than asked for, with the search text after that.
  for (long n = 1, written = 0; written < bytes; ++n) {
    int len = std::snprintf(line, sizeof line, "%08ld\tklant %s te %s, bedrag %ld,%02ld%.*s\r\n", n,
                            names[n % 5], places[n / 5 % 5], n % 9973, n % 100, int(n % 37),
                            "..........................................");
    std::fwrite(line, 1, size_t(len), f);
    written += len;
  }
  std::fprintf(f, "%s\r\n", kLast);
  std::fclose(f);
}

double GrepMs(const std::string& text, const std::string& path) {
  std::vector<std::string> args = {"grep", "-iF", "-c", "--", text, path};
  std::vector<char*> argv;
  // argv only points into the strings in args, so args must be complete before this loop and stay
  // unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  // The clock runs from the spawn until waitpid returns, so grep's time includes starting and
  // ending the process.
  auto t = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = Ms(t);
  posix_spawn_file_actions_destroy(&actions);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  long mb = argc > 2 ? std::atol(argv[2]) : 50;
  std::string host = dir + "/VIEWBNCH.TXT", dos;
  // Megabytes of 2^20 bytes: 50 becomes 52,428,800.
  WriteFile(host, mb << 20);
  fc::InitDrives();
  if (!fc::HostToDos(host, dos)) {
    std::fprintf(stderr, "no drive holds %s\n", host.c_str());
    return 1;
  }
  fc::UseVirtualClock({2026, 12, 27, 0}, {10, 0, 0, 0});
  fc::UseTestScreen(25, false);
  fc::ResetScreenUnit();

  // Declared outside the loop so that the repeated opens share one buffer, which must outlive the
  // viewer state that works with it.
  std::vector<uint8_t> buffer;
  fc::ViewerState v;
  std::vector<double> opens;
  for (int i = 0; i < 21; ++i) {
    auto t = Clock::now();
    fc::ViewerOpen(v, dos, buffer, 0);
    // Rows 2 to 25 are 24 text rows; the Ctrl-PgDn loop below steps back the same number of lines.
    v.winY1 = 2;
    v.winY2 = 25;
    v.options = fc::voTitleAbove;
    fc::ViewerShowTitle(v);
    fc::ViewerDrawPage(v);
    opens.push_back(Ms(t));
    // The first 20 opens are closed outside the timed stretch; the last stays open for the paging
    // and search measurements.
    if (i < 20) fc::ViewerClose(v, true);
  }
  std::printf("file %.1f MB, mode %d, buffer %u bytes\n", v.fileSize / 1048576.0, v.mode,
              v.bufferSize);
  std::printf("open, first page drawn: median %.3f ms\n", Median(opens));

  // PgDn: the next page becomes the top and the page is drawn.
  long pages = 0;
  double worst = 0;
  auto all = Clock::now();
  // Relies on the page drawn at the last open for the first nextPage; each draw then supplies the
  // next one. A negative value or one at the file size ends the walk.
  while (v.nextPage >= 0 && v.nextPage < v.fileSize) {
    auto t = Clock::now();
    v.top = v.nextPage;
    fc::ViewerDrawPage(v);
    worst = std::max(worst, Ms(t));
    ++pages;
  }
  double total = Ms(all);
  std::printf("PgDn to the end: %ld pages, %.4f ms each, worst %.3f ms\n", pages, total / pages,
              worst);

  std::vector<double> ends;
  for (int i = 0; i < 21; ++i) {
    auto t = Clock::now();
    v.top = v.fileSize;
    // Going back 24 lines from the end makes the last line of the file fall on the bottom row,
    // which the report prints as a check.
    for (int r = 0; r < 24; ++r) v.top = fc::ViewerPrevLine(v, v.top);
    fc::ViewerDrawPage(v);
    ends.push_back(Ms(t));
  }
  std::printf("Ctrl-PgDn: median %.3f ms (last row: %s)\n", Median(ends),
              fc::TrimRight(fc::VideoRowText(25)).c_str());

  std::string text = kLast;
  // The viewer is given the text in upper case, while grep gets it as written and ignores case
  // through -i.
  fc::UpperStr(text);
  std::vector<double> ours, grep;
  int64_t found = 0;
  for (int i = 0; i < 5; ++i) {
    auto t = Clock::now();
    // Starts from docStart and not from v.top, which the previous measurement left on the last
    // page; otherwise hardly any text would be searched.
    found = fc::ViewerFindForward(v, v.docStart, text);
    ours.push_back(Ms(t));
    grep.push_back(GrepMs(kLast, host));
  }
  double o = Median(ours), g = Median(grep);
  // mb * 1000 / o turns milliseconds into a speed: 50 MB in 25 ms is 2000 MB/s.
  std::printf("search for the last line: viewer %.1f ms (%.0f MB/s), grep -iF %.1f ms (%.0f MB/s)\n",
              o, mb * 1000.0 / o, g, mb * 1000.0 / g);
  const char* locale = std::getenv("LC_ALL");
  // LC_ALL overrides LANG, and an empty LC_ALL counts as not set. The locale is reported because
  // it affects how grep matches without regard to case.
  if (!locale || !*locale) locale = std::getenv("LANG");
  // Speeds are the inverse of times, so viewer speed over grep speed is g / o; above 1 the viewer
  // is faster. The position found, beside the file size, shows that the search went to the end.
  std::printf("viewer speed / grep speed = %.2f, grep in locale %s (found at %lld of %lld)\n", g / o,
              locale ? locale : "C",
              static_cast<long long>(found), static_cast<long long>(v.fileSize));
  fc::ViewerClose(v, true);
  unlink(host.c_str());
  return 0;
}
