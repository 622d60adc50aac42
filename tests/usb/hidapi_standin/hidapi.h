/* The hidapi interface (version 0.14) of the stand-in that the USB tests link in place of
   libhidapi: the functions the program's HID port calls, with hidapi's documented meaning on
   Linux hidraw. Devices are simulated processors reached over local sockets in the folder named by
   the environment variable QV_HID_BUS (see tools/sim/core/usb_bus.h). */
#ifndef QV_HIDAPI_STANDIN_H
#define QV_HIDAPI_STANDIN_H

#include <stddef.h>
#include <wchar.h>

#define HID_API_VERSION_MAJOR 0
#define HID_API_VERSION_MINOR 14
#define HID_API_VERSION_PATCH 0
#define HID_API_MAKE_VERSION(mj, mn, p) (((mj) << 24) | ((mn) << 8) | (p))
#define HID_API_VERSION \
  HID_API_MAKE_VERSION(HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH)
#define HID_API_MAX_REPORT_DESCRIPTOR_SIZE 4096

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  HID_API_BUS_UNKNOWN = 0x00,
  HID_API_BUS_USB = 0x01,
  HID_API_BUS_BLUETOOTH = 0x02,
  HID_API_BUS_I2C = 0x03,
  HID_API_BUS_SPI = 0x04
} hid_bus_type;

struct hid_device_;
typedef struct hid_device_ hid_device;

struct hid_device_info {
  char *path;
  unsigned short vendor_id;
  unsigned short product_id;
  wchar_t *serial_number;
  unsigned short release_number;
  wchar_t *manufacturer_string;
  wchar_t *product_string;
  unsigned short usage_page;
  unsigned short usage;
  int interface_number;
  struct hid_device_info *next;
  hid_bus_type bus_type;
};

int hid_init(void);
int hid_exit(void);
/* Every device of the bus whose vendor and product match (0 matches any); NULL when none. */
struct hid_device_info *hid_enumerate(unsigned short vendor_id, unsigned short product_id);
void hid_free_enumeration(struct hid_device_info *devs);
/* NULL on failure, errno telling why (EACCES: no permission). */
hid_device *hid_open_path(const char *path);
/* data[0] is the report ID, 0 for a device without numbered reports (it is then not sent). The
   number of bytes written, the report ID counted; -1 on error. */
int hid_write(hid_device *dev, const unsigned char *data, size_t length);
/* One input report: the report ID first for a device with numbered reports, the data alone for
   one without. 0 when none is waiting (non-blocking) or the time ran out; -1 on error, also once
   the device is gone. */
int hid_read_timeout(hid_device *dev, unsigned char *data, size_t length, int milliseconds);
int hid_read(hid_device *dev, unsigned char *data, size_t length);
int hid_set_nonblocking(hid_device *dev, int nonblock);
int hid_get_report_descriptor(hid_device *dev, unsigned char *buf, size_t buf_size);
void hid_close(hid_device *dev);
/* The last error of the device; never NULL. The stand-in keeps no error of its own beyond a
   device (hid_error(NULL) says so): a failed open leaves its reason in errno. */
const wchar_t *hid_error(hid_device *dev);

#ifdef __cplusplus
}
#endif

#endif
