// The printer device PRN. What the program prints goes where --printer says: into a file, to
// which each job is appended, or, for a target "|COMMAND", to a command that /bin/sh starts
// when the job opens and that reads the whole job on its standard input until the job is
// closed.
//
// Results are the codes a DOS program gets back from the printer: 0 for success, 160
// ("Device write fault") when the target cannot be opened or written, when the command cannot
// be started, stops reading, takes no input for the printer time-out or exits with a status
// other than 0. As with a file of the run time, the first failure of a job sticks: later
// writes do nothing and answer it, and closing answers it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr uint16_t kDeviceWriteFault = 160;
// A printer file that is a FIFO, a directory or a socket: "File acces denied".
inline constexpr uint16_t kAccessDenied = 5;

// One print job, from Open to Close. Closing (or destroying) the object ends the job: the
// file is closed, or the command's input is closed and the command waited for.
class PrinterJob {
 public:
  PrinterJob() = default;
  PrinterJob(const PrinterJob&) = delete;
  PrinterJob& operator=(const PrinterJob&) = delete;
  ~PrinterJob();

  // Opens a job on the printer target in force (PrinterTarget()).
  uint16_t Open();
  // Opens a job on a given target: a file name, or "|" followed by a command.
  uint16_t Open(std::string_view target);
  bool IsOpen() const { return open_; }

  // Sends bytes to the printer; answers the job's result so far.
  uint16_t Write(std::string_view bytes);
  // The job's result so far: 0, or the first failure.
  uint16_t Result() const { return error_; }
  // Ends the job and answers its result (0 when nothing failed, the command included).
  uint16_t Close();

 private:
  uint16_t Fail();
  uint16_t WriteAll(std::string_view bytes);

  bool open_ = false;
  int fd_ = -1;
  int pid_ = -1;  // the command's process; -1 for a file
  bool stalled_ = false;
  uint16_t error_ = 0;
};

// The target of the jobs that Open() starts: the one set last with SetPrinterTarget, else
// the --printer option of the machine.
void SetPrinterTarget(std::string target);
std::string PrinterTarget();

// How long the printer may take no input (and a command may run on after its input ends)
// before the job fails; 30 seconds unless changed.
void SetPrinterTimeout(unsigned milliseconds);
unsigned PrinterTimeout();

}  // namespace platform
