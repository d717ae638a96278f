@echo off
rem Drop creature files onto this script, or onto a shortcut to it: each
rem is revived by pray-resurrect.exe, which sits beside the script, into
rem NAME-alive.EXT beside itself, or NAME-alive-2.EXT and so on where that
rem name is taken, so that no file is ever written over. Paths are only
rem ever expanded inside quotes or with delayed expansion, where cmd reads
rem none of their characters as its own (&, parentheses, ^, !). A failed
rem revival leaves no file behind.
setlocal DisableDelayedExpansion
set "program=%~dp0pray-resurrect.exe"
if "%~1"=="" (
  echo Drop one or more creature files onto revive.bat to revive them.
  goto wait
)

:next
if "%~1"=="" goto wait
call :revive "%~1"
shift
goto next

:revive
set "input=%~f1"
set "stem=%~dpn1"
set "extension=%~x1"
set "output=%stem%-alive%extension%"
set /a number=1
:free_name
if not exist "%output%" goto run
set /a number+=1
set "output=%stem%-alive-%number%%extension%"
goto free_name

:run
echo.
setlocal EnableDelayedExpansion
echo !input!
endlocal
"%program%" < "%input%" > "%output%"
if errorlevel 1 goto failed
setlocal EnableDelayedExpansion
echo Revived into !output!
endlocal
exit /b 0

:failed
del "%output%" 2>nul
echo Not revived: no file was written.
exit /b 0

:wait
echo.
pause
