# Writes OUTPUT: the function prayResurrectWorker, whose body is the
# emscripten module MODULE followed by the worker's own code WORKER.
file(READ ${MODULE} module)
file(READ ${WORKER} worker)
file(WRITE ${OUTPUT} "// The worker that runs pray-resurrect, started from this function's text.\n"
  "function prayResurrectWorker() {\n${module}\n${worker}\n}\n")
