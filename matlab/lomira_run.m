function lomira_run(lomira_script, staged, report, marker)
% lomira_run(script, staged, report, marker): runs the script of a MATLAB script object for
% the editor. The seven commands are functions of this file, so the script's calls find
% them before anything else; they call the editor's commands (in private/) through handles
% taken before the script runs, as does every call of the runner's own (through
% lomira_builtin). Nothing a script does or brings in stands in for them: not a class
% folder such as @double/box.m in a folder it went to, not a command-line function or an
% autoload, not a path without the commands' folder. The function files of the layout's
% folder and its data files (staged) are on the path while the script runs.
%
% The script runs in a child process of this Octave, which ends with the script: nothing
% the script changes in Octave (the path, the working folder, autoloads, command-line
% functions, globals and the onCleanup objects in them, breakpoints, hooks, this runner's
% own variables) is there for the editor's next call. report gets the script's last error,
% or the message of a child that did not come back (exit, a crash); marker is printed
% last, by this Octave.
  kept = lomira_kept(lomira_commands());
  b = kept.lomira_builtin;
  if ~b('lomira_child', @lomira_child, lomira_script, staged, report)
    lomira_report(b, report, 'The MATLAB engine (octave-cli) ended unexpectedly');
  end
  b('fprintf', 1, "\n%s\n", marker);
  b('fflush', 1);
end

% The run in the child process: the staged folder on the path, the script, its last error.
function lomira_child(lomira_script, staged, report)
  kept = lomira_kept();
  b = kept.lomira_builtin;
  if ~b('isempty', staged)
    b('addpath', staged);
  end
  b('warning', 'off', 'Octave:data-file-in-path');
  lomira_eval(lomira_script);
  lomira_report(b, report, b('lasterr'));
end

function lomira_report(b, report, text)
  f = b('fopen', report, 'w');
  if f >= 0
    b('fprintf', f, '%s', text);
    b('fclose', f);
  end
end

% The handles of the run (kept once given; a script's clear does not reach them).
function h = lomira_kept(given)
  persistent handles
  if nargin > 0
    handles = given;
  end
  h = handles;
end

% The script in a scope of its own, with the workspace struct Lomira and copies of the
% other variables of the base workspace (what the site's start-up script set); its error
% becomes the last error.
function lomira_eval(lomira_script)
  global Lomira
  for lomira_name = lomira_builtin('evalin', 'base', 'who')'
    lomira_builtin('eval', [lomira_name{1}, ' = lomira_builtin(''evalin'', ''base'', ''', lomira_name{1}, ''');']);
  end
  lomira_builtin('clear', 'lomira_name');
  try
    lomira_builtin('eval', lomira_script);
  catch lomira_err
    lomira_builtin('lasterr', lomira_err.message);
  end
end

% The editor's commands, as the script calls them.
function polygon(varargin)
  kept = lomira_kept();
  kept.polygon(varargin{:});
end

function wire(varargin)
  kept = lomira_kept();
  kept.wire(varargin{:});
end

function text(varargin)
  kept = lomira_kept();
  kept.text(varargin{:});
end

function box(varargin)
  kept = lomira_kept();
  kept.box(varargin{:});
end

function ring(varargin)
  kept = lomira_kept();
  kept.ring(varargin{:});
end

function symbol(varargin)
  kept = lomira_kept();
  kept.symbol(varargin{:});
end

function layersel(varargin)
  kept = lomira_kept();
  kept.layersel(varargin{:});
end
