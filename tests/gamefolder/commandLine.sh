#!/usr/bin/env bash
# The game's command line, a row a run: each row gives the status vl2 must end with, the lines that
# must stand on standard error ("err:") or standard output ("out:"), separated by "^", and the
# arguments. Every run has a fresh TMPDIR, which must be empty again once vl2 has ended: the private
# temporary folder, with the match's files in it, is removed at every exit. A refused argument
# prints the usage and plays nothing; a run that plays prints the match's lines on standard output
# and nothing else there.
#
#    commandLine.sh VL2
#
# The row whose arguments start with "nodisplay" runs without X11, Wayland or a video driver asked
# for; on a machine with a DRM device (where SDL may show a window on the console) it is skipped.
set -u
vl2=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'function broken( {\n' > "$work/broken.cs"
# Scripts that leave a file in the private temporary folder and end by quit() or by an error.
for ending in 'quit();' 'quitWithErrorMessage("temp: an error");'; do
   name=$([ "$ending" = 'quit();' ] && echo quits || echo fails)
   cat > "$work/$name.cs" <<SCRIPT
%file = new FileObject();
%file.openForWrite(getTemporaryDirectory() @ "/left.txt");
%file.writeLine("left");
%file.close();
%file.delete();
echo("temp: written " @ isFile(getTemporaryDirectory() @ "/left.txt"));
$ending
SCRIPT
done

# A squad of eight kinds on seed 5: the first deal finds too few spots and the next one deals them
# all. Its errors stay off the terminal unless the last attempt fails too (one attempt here) or
# -verbose asks for everything.
for attempts in 4 1; do
   cat > "$work/deal$attempts.cs" <<SCRIPT
\$Game::Squad = "Rifleman Marksman Breacher Grenadier Rifleman Marksman Breacher Grenadier";
\$Levels::dealAttempts = $attempts;
if (TurnFlow::newMatch(5, 1))
   TurnFlow::say("dealt " @ getNStartingUnitsForTeam(1) @ " and " @ getNStartingUnitsForTeam(2));
else
   TurnFlow::say("refused: " @ \$TurnFlow::error);
quit();
SCRIPT
done

# A script that crashes the program on purpose, with the crash reports on: vl2 ends as on a crash,
# 128 plus the signal number, says so on standard output and prints the stack, which names the
# function, on standard error.
cat > "$work/crash.cs" <<SCRIPT
\$MiniDump::Enabled = true;
\$MiniDump::Dir = "$work/reports";
testCrash();
SCRIPT

# status | lines ("noerr:" and "noout:" lines must not stand there; "noerr:" alone: standard error
# is empty) | arguments (shell words)
rows=(
   "2|err:vl2: -seed takes a whole number, not \"abc\"|-headless -seed abc"
   "2|err:vl2: -seed takes a whole number, not \"\"|-headless -seed ''"
   "2|err:vl2: -seed takes a whole number, not \"nan\"|-headless -seed nan"
   "2|err:vl2: -seed takes a whole number, not \"1.5\"|-headless -seed 1.5"
   "2|err:vl2: -seed takes a whole number, not \"2147483648\"|-headless -seed 2147483648"
   "2|err:vl2: -seed takes a whole number, not \"-2147483649\"|-headless -seed -2147483649"
   "2|err:vl2: -seed takes a whole number; none was given|-headless -seed"
   "2|err:vl2: -turns takes a whole number from 1 to 100, not \"0\"|-headless -turns 0"
   "2|err:vl2: -turns takes a whole number from 1 to 100, not \"101\"|-headless -turns 101"
   "2|err:vl2: -turns takes a whole number from 1 to 100, not \"1e9\"|-headless -turns 1e9"
   "2|err:vl2: -turns takes a whole number from 1 to 100, not \"-headless\"|-turns -headless"
   "2|err:vl2: -level takes a file name; none was given|-editor -level"
   "2|err:vl2: unknown argument \"-sead\"|-headless -sead 7"
   "2|err:vl2: unknown argument \"7\"|-headless 7"
   "1|err:vl2: -exec $work/missing.cs: no such file|-headless -exec $work/missing.cs"
   "1|err:vl2: -exec $work/broken.cs: the script does not compile (the lines above say where)|-headless -exec $work/broken.cs"
   "0|out:turn 1: ^out:result: ^noerr:|-headless -seed -3 -turns 1"
   "0|out:result: ^err:Input Init:^err:SFXSystem::createDevice - created |-headless -seed 0007 -turns 1 -verbose"
   "0|err:temp: written 1^noerr:Input Init:|-headless -exec $work/quits.cs"
   "255|err:temp: written 1^err:temp: an error|-headless -exec $work/fails.cs"
   "0|out:dealt 8 and 8^noerr:could not deal^noerr:Not enought spawn locations|-headless -exec $work/deal4.cs"
   "0|out:dealt 8 and 8^err:SpawnUnitsWallWise: could not deal all units|-headless -verbose -exec $work/deal4.cs"
   "0|out:refused: ^err:SpawnUnitsWallWise: could not deal all units|-headless -exec $work/deal1.cs"
   "0|err:vl2: no display was found^out:result: |nodisplay -turns 1"
   "139|out:CreateMiniDump called^err:testCrash|-headless -exec $work/crash.cs"
)

failed=0
fail()
{
   echo "commandLine: [$words] $1" >&2
   sed 's/^/   | /' "$work/err" "$work/out" >&2
   failed=1
}

for row in "${rows[@]}"; do
   IFS='|' read -r status expected words <<< "$row"
   eval "args=($words)"
   rm -rf "$work/tmp" "$work/runtime"
   mkdir -p "$work/tmp" "$work/runtime"
   environment=(env)
   if [ "${args[0]}" = nodisplay ]; then
      if [ -e /dev/dri ]; then
         echo "commandLine: [$words] skipped: this machine has a DRM device" >&2
         continue
      fi
      args=("${args[@]:1}")
      environment+=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime")
   fi
   environment+=(TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data")
   "${environment[@]}" timeout 300 "$vl2" "${args[@]}" > "$work/out" 2> "$work/err"
   got=$?
   [ "$got" = "$status" ] || fail "status $got, not $status"
   IFS='^' read -r -a lines <<< "$expected"
   for entry in "${lines[@]}"; do
      stream=${entry%%:*}
      if [ "${stream#no}" != "$stream" ]; then
         ! grep -qF -- "${entry#*:}" "$work/${stream#no}" || fail "a line \"${entry#*:}\" on std${stream#no}"
      else
         grep -qF -- "${entry#*:}" "$work/$stream" || fail "no line \"${entry#*:}\" on std$stream"
      fi
   done
   if [ "$status" = 2 ]; then
      grep -q '^usage: vl2 ' "$work/err" || fail "no usage"
   else
      ! grep -q '^usage: vl2 ' "$work/err" || fail "a usage"
   fi
   if grep -q '^result: ' "$work/out"; then
      ! grep -vE '^(turn [0-9]+: |result: )' "$work/out" | grep -q . || fail "other lines beside the match's"
      ! grep -qE '^(turn [0-9]+: |result: )' "$work/err" || fail "the match's lines on standard error"
   fi
   left=$(ls -A "$work/tmp")
   [ -z "$left" ] || fail "left in the temporary folder: $left"
done
# The crash left its report: the stack and the minidump in a folder of its own.
words="the crash report"
reports=("$work"/reports/vl2_*)
[ ${#reports[@]} = 1 ] && [ -s "${reports[0]}/crash.log" ] &&
   grep -q '^Signal 11 (SIGSEGV' "${reports[0]}/Minidump.dmp" || fail "no crash folder: ${reports[*]}"
exit $failed
