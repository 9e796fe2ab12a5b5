/* A self-registering program for the registration tests: with "/REGSERVER" it waits for
   input a while (a caller waiting only until it is idle goes on meanwhile), then writes
   what a local server registers: its class key naming its own path and its AppID, the
   AppID's key, its ProgID at the top of the class keys and, for the user, the AppID of
   its file name. Then it ends. */
#include <string.h>
#include <windows.h>

#define PROBE_CLASS_ID "{5E1D7A41-6C2B-4B8E-9A51-0C2F3B7D9E11}"
#define PROBE_APP_ID "{5E1D7A42-6C2B-4B8E-9A51-0C2F3B7D9E11}"

static int WriteText(HKEY root, const char* key, const char* name, const char* text) {
  HKEY opened;
  LONG result;
  if (RegCreateKeyExA(root, key, 0, NULL, 0, KEY_WRITE, NULL, &opened, NULL) != ERROR_SUCCESS) return 0;
  result = RegSetValueExA(opened, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
  RegCloseKey(opened);
  return result == ERROR_SUCCESS;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  char path[MAX_PATH];
  char userAppId[MAX_PATH + 32] = "Software\\Classes\\AppID\\";
  const char* fileName;
  MSG msg;
  (void)instance;
  (void)previous;
  (void)show;
  if (strstr(commandLine, "/REGSERVER") == NULL) return 1;
  if (GetModuleFileNameA(NULL, path, sizeof path) == 0) return 2;
  fileName = strrchr(path, '\\') != NULL ? strrchr(path, '\\') + 1 : path;
  strcat(userAppId, fileName);
  PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
  MsgWaitForMultipleObjects(0, NULL, FALSE, 200, QS_ALLINPUT);
  if (!WriteText(HKEY_CLASSES_ROOT, "CLSID\\" PROBE_CLASS_ID "\\LocalServer32", NULL, path) ||
      !WriteText(HKEY_CLASSES_ROOT, "CLSID\\" PROBE_CLASS_ID, "AppID", PROBE_APP_ID) ||
      !WriteText(HKEY_CLASSES_ROOT, "AppID\\" PROBE_APP_ID, NULL, "Stavrel server probe") ||
      !WriteText(HKEY_CLASSES_ROOT, "Stavrel.ServerProbe\\CLSID", NULL, PROBE_CLASS_ID) ||
      !WriteText(HKEY_CURRENT_USER, userAppId, "AppID", PROBE_APP_ID))
    return 3;
  return 0;
}
