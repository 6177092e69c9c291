/*
 * Passes each read straight to the open FileReader, which keeps the position, so the file must
 * outlive this reader.
 */
#include "dos/shell/batch_reader.h"

#include "drives/drive.h"

namespace mivo {

std::size_t DriveBatchReader::size() const { return file_.size(); }
void DriveBatchReader::seek(std::size_t pos) { file_.seek(pos); }
int DriveBatchReader::get() { return file_.get(); }
int DriveBatchReader::peek() { return file_.peek(); }
std::string DriveBatchReader::readAll() { return file_.readAll(); }

}  // namespace mivo
