# Writes OUTPUT: the function prayResurrectModule, whose body is the
# emscripten module MODULE and which returns its factory, for the page and
# its workers; and the function prayResurrectWorker, whose body is the
# worker's own code WORKER, run with that factory.
file(READ ${MODULE} module)
file(READ ${WORKER} worker)
file(WRITE ${OUTPUT} "// The module that runs pray-resurrect, and the worker that runs it on files, each started from its function's text.\n"
  "function prayResurrectModule() {\n${module}\nreturn createPrayResurrect;\n}\n"
  "function prayResurrectWorker() {\nconst createPrayResurrect = prayResurrectModule();\n${worker}\n}\n")
