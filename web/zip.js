// The .zip of all revived files: its button, offered once two files are
// revived, and the .zip made, in the order chosen, when it is pressed.

const downloadAll = document.getElementById('download-all');
const zipButton = document.getElementById('zip-button');

/** Shows the button for all revived files once there is more than one. */
function showDownloadAll() {
  if (state.choice.revived.length < 2) return;
  downloadAll.hidden = false;
  zipButton.textContent = counted('downloadAll', state.choice.revived.length);
}

zipButton.addEventListener('click', async () => {
  const entries = {};
  // In the order chosen, however the workers finished.
  for (const { path, output } of [...state.choice.revived].sort((a, b) => a.id - b.id)) {
    entries[path] = new Uint8Array(await output.arrayBuffer());
  }
  // The creature files are compressed already: stored, they zip at once.
  const zipped = fflate.zipSync(entries, { level: 0 });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([zipped], { type: 'application/zip' }));
  link.download = text('zipName');
  link.click();
});
