/* A stand-in for the Mikropuhe engine library with the same entry points. It makes no sound:
 * it appends every call to the file named by MPWINNT_STANDIN_LOG and "speaks" each text for
 * MPWINNT_STANDIN_MS milliseconds (250 when unset), beginning MPWINNT_STANDIN_DELAY_MS
 * milliseconds after it was handed the text (0 when unset). Built in three forms: complete,
 * without MPWIN_PuhuEx, and without MPWIN_Puhuuko. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long g_speakingFromMs;
static long long g_speakingUntilMs;

static long long NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static void Record(const char* fmt, const char* text, long a, long b, long c) {
  const char* path = getenv("MPWINNT_STANDIN_LOG");
  FILE* f;
  if (!path || !*path) return;
  f = fopen(path, "a");
  if (!f) return;
  if (text) fprintf(f, fmt, text, a, b, c);
  else fprintf(f, fmt, a, b, c);
  fputc('\n', f);
  fclose(f);
}

static int StartSpeaking(void) {
  const char* ms = getenv("MPWINNT_STANDIN_MS");
  const char* delay = getenv("MPWINNT_STANDIN_DELAY_MS");
  g_speakingFromMs = NowMs() + (delay ? atol(delay) : 0);
  g_speakingUntilMs = g_speakingFromMs + (ms ? atol(ms) : 250);
  return 0;
}

int MPWIN_PreInitialize(int value) {
  Record("PreInitialize(%ld)", NULL, value, 0, 0);
  return 0;
}

int MPWIN_Alusta(int value) {
  Record("Alusta(%ld)", NULL, value, 0, 0);
  return 0;
}

int MPWIN_Puhu(const char* text, void* notify, unsigned msg) {
  Record("Puhu(\"%s\", %ld, %ld)", text, notify ? 1 : 0, (long)msg, 0);
  return StartSpeaking();
}

#ifndef STANDIN_NO_PUHUEX
int MPWIN_PuhuEx(const char* text, void* notify, unsigned msg, int mode) {
  Record("PuhuEx(\"%s\", %ld, %ld, %ld)", text, notify ? 1 : 0, (long)msg, mode);
  return StartSpeaking();
}
#endif

int MPWIN_Keskeyta(void) {
  Record("Keskeyta()", NULL, 0, 0, 0);
  g_speakingUntilMs = 0;
  return 0;
}

#ifndef STANDIN_NO_PUHUUKO
int MPWIN_Puhuuko(void) {
  const long long now = NowMs();
  return now >= g_speakingFromMs && now < g_speakingUntilMs ? 1 : 0;
}
#endif

int MPWIN_FreeAll(void) {
  Record("FreeAll()", NULL, 0, 0, 0);
  return 0;
}
