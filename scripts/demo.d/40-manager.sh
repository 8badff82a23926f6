# The manager window Kelvrin. The demo's X display has no one looking at it,
# so this step drives the window as an administrator would (NOT INSTALLED,
# then the service installed and running) and leaves pictures of it.
kv_say "Manager window Kelvrin"
echo "Kelvrin shows the state of the service \"Dravonel\" once a second and enables only the buttons that fit it."
manager_shots=$KV_BUILD/x64/screenshots
manager_log=$KV_BUILD/demo/manager.log
mkdir -p "$KV_BUILD/demo"
rm -f "$manager_shots"/kelvrin-*.png
wine "$KV_BUILD/x64/bin/manager_scenario_tests.exe" --gtest_filter='ManagerScenario.Screenshots*' \
  </dev/null >"$manager_log" 2>&1
if [ -f "$manager_shots/kelvrin-not-installed.png" ] && [ -f "$manager_shots/kelvrin-running.png" ]; then
  echo "Pictures of the window:"
  echo "  $manager_shots/kelvrin-not-installed.png  (no service: only Install is enabled)"
  echo "  $manager_shots/kelvrin-running.png        (service running: Stop and Pause are enabled)"
  echo "To use the window yourself on a Linux desktop: put build/x64/bin/Kelvrin.exe and DravoskSvc.exe in one"
  echo "folder, cd there and run 'wine Kelvrin.exe'. On Windows use the 32-bit build/x86/bin/Kelvrin.exe beside"
  echo "DravoskSvc.exe in App\\Sys\\Affinity; it asks for administrator rights when it starts."
else
  echo "The window could not be shown (details in $manager_log)."
  false
fi
