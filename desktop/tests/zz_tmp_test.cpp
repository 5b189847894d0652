/*
 * Prints the process's resident memory after successive stages of the desktop code, so growth
 * between two printed lines shows what a stage added. The stages share one process and run in
 * order, with later figures including whatever earlier ones still hold.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include "data.h"
#include "search.h"
#include "services.h"
#include "compute.h"
// VmRSS is reported in kB, so dividing by 1024 gives MiB: 51200 prints as 50.0.
static double rss(){FILE*f=fopen("/proc/self/status","r");char l[256];double k=0;while(fgets(l,256,f)) if(!strncmp(l,"VmRSS:",6)) k=atof(l+6);fclose(f);return k/1024;}
TEST(Tmp, Mem) {
  std::printf("start %.1f\n", rss());
  (void)desktop::catalogue(); std::printf("catalogue %.1f\n", rss());
  (void)desktop::model_registry().front().record(); std::printf("record %.1f\n", rss());
  (void)desktop::search_backend().rank("energy",1); std::printf("search %.1f\n", rss());
  auto f = desktop::form_for("skyv_level_turn_bank"); std::printf("form %.1f\n", rss());
  auto [r, req] = desktop::compute_capability(desktop::model_registry().front(), *f); std::printf("compute %.1f %s\n", rss(), r.outcome.c_str());
  auto figs = desktop::compute_figures(desktop::model_registry().front().record, req, true, 2.0f); std::printf("figures %.1f n=%zu\n", rss(), figs.size());
  // Freed blocks can stay in the allocator's heap; trimming returns what it can before the last
  // reading.
  figs.clear(); malloc_trim(0); std::printf("trim %.1f\n", rss());
}
